/*
 * Builds and runs the record editor's dialog as a view over the EditorHost's state. The widgets
 * are created once. Every user action goes through Handle, which calls the editor, shows any
 * exception in the error box, copies the whole state back into the widgets with ShowState, and
 * then applies the focus the editor asked for. Focus events in the event filter drive the editor's
 * got-focus and lost-focus work, and buttons that act on the record first run the focused field's
 * leaving work themselves. The free-field grid is edited through one floating line edit, opened by
 * a key or a double click and committed when the user leaves it.
 */
#include "editor/EditForm.h"

#include "editor/EditorGeometry.h"
#include "editor/PlaceSearch.h"
#include "editor/TypingLimit.h"
#include "geodesy/CoordinateText.h"
#include "geodesy/DatumTables.h"
#include "platform/ErrorBox.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/widgets/FileTextBoxes.h"
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>
#include <exception>
#include <utility>

namespace editor {

namespace {

// Colours of the window, as 0x00BBGGRR values read into RGB.
const QColor kInputBoxColour(0xFF, 0xE0, 0xC0);
const QColor kCheckCaptionColour(0xFF, 0xC0, 0xC0);
const QColor kCheckValueColour(0x80, 0x80, 0x80);
// Used by SetHighlight for the caption of the focused field.
const QColor kHighlightColour(0x00, 0x00, 0xFF);

// The input frame's rows, in pixels: box labels, boxes, the datum line and the system list.
constexpr int kBoxLabelTop = 20;
constexpr int kBoxTop = 38;
constexpr int kBoxHeight = 22;
constexpr int kDatumTop = 68;
constexpr int kSystemTop = 98;
constexpr int kInputFrameWidth = 270;
constexpr int kInputFrameHeight = 132;
constexpr int kFrameMargin = 8; // between the input frame's edges and its controls
// The free-field frame's height as designed, and the label column's width, in twips.
constexpr int kFreeFrameTwips = 2000;
constexpr int kLabelColumnTwips = 2000;

// Only the Window role turns on autofill, because a label paints no background of its own without
// it; a line edit paints its Base role anyway.
void SetBackground(QWidget* widget, const QColor& colour, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
    if (role == QPalette::Window) {
        widget->setAutoFillBackground(true);
    }
}

// If the shared table throws for this index, the code stays empty, so the caption still appears,
// ending in "[]", and building the window goes on.
QString DatumCaption(int id, int datumIndex) {
    QString code;
    try {
        code = QString::fromStdString(geodesy::Datums().datum(datumIndex).Code);
    } catch (const std::exception&) {
    }
    return platform::ResText(id) + QStringLiteral(" [") + code + QLatin1Char(']');
}

} // namespace

// The order matters. OnLoad is set before any control exists, the captions are written before
// Form_Load fills the state, and ShowState copies that state into the widgets before placeWindow
// measures the layout.
EditForm::EditForm(EditorHost& host, QWidget* parent) : QDialog(parent), editor_(host) {
    editor_.state().OnLoad = true;
    buildControls();
    setCaptionsAndColours();
    editor_.Form_Load();
    ShowState();
    placeWindow();
}

EditForm::~EditForm() {
    // The controls outlive the editor's state while the window is taken down: nothing they still
    // signal or filter may reach it.
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

void EditForm::buildControls() {
    setObjectName(QStringLiteral("EditForm"));
    auto* layout = new QVBoxLayout(this);

    Frame3D1 = new QGroupBox(this);
    auto* fields = new QGridLayout(Frame3D1);
    // Labels 1 to 8 are created here; the rows table below places them, not this order.
    for (int i = 1; i <= 8; ++i) {
        Label[static_cast<std::size_t>(i)] = new QLabel(Frame3D1);
    }
    // Each record line edit gets a TypingLimit of `limit` characters as its validator, keeps the
    // file's text, and sends its focus and keys to this window's event filter. In a too-long
    // message it is named by its label without the trailing colon, so "Latitude:" gives
    // "Latitude".
    const auto lineEdit = [this](int limit) {
        auto* edit = new QLineEdit(Frame3D1);
        auto* typing = new TypingLimit(limit, TypingLimit::Blanks::Count, edit);
        edit->setValidator(typing);
        platform::KeepFileText(*edit);
        edit->installEventFilter(this);
        WatchLength(*edit, *typing, [this, edit] {
            const auto* label = qobject_cast<QLabel*>(labelOf(edit));
            QString name = label != nullptr ? label->text().trimmed() : QString();
            if (name.endsWith(QLatin1Char(':'))) {
                name.chop(1);
            }
            return name.trimmed();
        });
        return edit;
    };
    ChampLatitude = lineEdit(9);
    ChampLongitude = lineEdit(10);
    ChampPeriode = lineEdit(1);
    ChampCh1 = lineEdit(5);
    ChampCh2 = lineEdit(5);
    ChampSex = lineEdit(1);
    // The year field uses an input mask instead of a TypingLimit: four digits, then two and two,
    // separated by slashes, with blanks shown as underscores.
    ChampAnnee = new QLineEdit(Frame3D1);
    ChampAnnee->setInputMask(QStringLiteral("0000/00/00;_"));
    ChampAnnee->installEventFilter(this);
    // Multi-line, but Tab moves the focus instead of inserting a tab, so it takes part in focus
    // order like the single-line fields.
    ChampLibre = new platform::FileTextEdit(Frame3D1);
    ChampLibre->setTabChangesFocus(true);
    ChampLibre->installEventFilter(this);
    // Grid rows follow this list, not the label numbers: Sex (label 8) comes before the year (7),
    // and the free text (6) is last.
    const std::array<std::pair<int, QWidget*>, 8> rows{{{1, ChampLatitude},
                                                        {2, ChampLongitude},
                                                        {3, ChampPeriode},
                                                        {4, ChampCh1},
                                                        {5, ChampCh2},
                                                        {8, ChampSex},
                                                        {7, ChampAnnee},
                                                        {6, ChampLibre}}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        fields->addWidget(Label[static_cast<std::size_t>(label)], row, 0,
                          Qt::AlignLeft | Qt::AlignTop);
        fields->addWidget(field, row, 1);
        ++row;
    }

    // The input frame is laid out by hand at fixed pixel positions; ShowState later moves its
    // boxes and may widen it.
    FrameInput = new QGroupBox(this);
    FrameInput->setFixedSize(kInputFrameWidth, kInputFrameHeight);
    FrameInputCaption = new QLabel(FrameInput);
    FrameInputCaption->move(kFrameMargin, 2);
    FrameInputCaption->resize(kInputFrameWidth - 2 * kFrameMargin, 18);
    for (std::size_t i = 0; i < 3; ++i) {
        LblEditBox[i] = new QLabel(FrameInput);
        EditBox[i] = new QLineEdit(FrameInput);
        // The limits are kept in boxLimits_ because ShowState sets each box's length from the
        // state every time.
        boxLimits_[i] = new TypingLimit(0, TypingLimit::Blanks::Free, EditBox[i]);
        EditBox[i]->setValidator(boxLimits_[i]);
        platform::KeepFileText(*EditBox[i]);
        EditBox[i]->installEventFilter(this);
        // The too-long message names the box by the frame caption and the box caption, joined by a
        // comma.
        WatchLength(*EditBox[i], *boxLimits_[i], [this, i] {
            return FrameInputCaption->text() + QStringLiteral(", ") + LblEditBox[i]->text();
        });
    }
    lblDatum = new QLabel(FrameInput);
    lblDatum->setGeometry(8, kDatumTop, 80, kBoxHeight);
    lblDatum->setFrameShape(QFrame::Panel);
    lblDatum->setFrameShadow(QFrame::Sunken);
    // The only button whose caption does not come from the string table.
    cmdChangeDatum = new QPushButton(QStringLiteral("Datum..."), FrameInput);
    cmdChangeDatum->setGeometry(96, kDatumTop, 90, kBoxHeight);
    cmbSystem = new QComboBox(FrameInput);
    cmbSystem->setGeometry(kFrameMargin, kSystemTop, kInputFrameWidth - 2 * kFrameMargin,
                           kBoxHeight + 2);

    Frame3D2 = new QGroupBox(this);
    auto* check = new QGridLayout(Frame3D2);
    LabelDMS = new QLabel(Frame3D2);
    LabelUtmMetrique = new QLabel(Frame3D2);
    LabelUtmAlpha = new QLabel(Frame3D2);
    LabelLibre = new QLabel(Frame3D2);
    ValeurDMS = new QLabel(Frame3D2);
    ValeurUtmMetrique = new QLabel(Frame3D2);
    ValeurUtmAlpha = new QLabel(Frame3D2);
    ValeurLibre = new QLabel(Frame3D2);
    const std::array<std::pair<QLabel*, QLabel*>, 4> lines{{{LabelDMS, ValeurDMS},
                                                            {LabelUtmMetrique, ValeurUtmMetrique},
                                                            {LabelUtmAlpha, ValeurUtmAlpha},
                                                            {LabelLibre, ValeurLibre}}};
    row = 0;
    for (const auto& [caption, value] : lines) {
        check->addWidget(caption, row, 0);
        check->addWidget(value, row, 1);
        // Values can be selected with the mouse for copying but cannot be edited.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ++row;
    }
    check->setColumnStretch(1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(FrameInput);
    right->addWidget(Frame3D2);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(Frame3D1, 1);
    top->addLayout(right);
    layout->addLayout(top);

    // The twips height becomes pixels at the screen's resolution, and the frame takes the layout's
    // spare height (stretch 1).
    FrameFree = new QGroupBox(this);
    FrameFree->setMinimumHeight(TwipsToPixels(kFreeFrameTwips));
    auto* free = new QVBoxLayout(FrameFree);
    Grid = new QTableWidget(0, 2, FrameFree);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Cells are never edited in place: typing, F2 or a double click opens txtEdit over the value
    // cell instead.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    Grid->horizontalHeader()->resizeSection(0, TwipsToPixels(kLabelColumnTwips));
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setHorizontalHeaderLabels({QString(), QString()});
    Grid->installEventFilter(this);
    free->addWidget(Grid);
    // A child of the viewport, so visualRect coordinates place it straight over a cell. It does
    // not follow a scroll, which is why a scroll commits it.
    txtEdit = new QLineEdit(Grid->viewport());
    txtEdit->hide();
    txtEdit->installEventFilter(this);
    platform::KeepFileText(*txtEdit);
    layout->addWidget(FrameFree, 1);

    auto* buttons = new QHBoxLayout;
    // cmdNavig[1] steps back and cmdNavig[0] steps forward; the index goes to the editor
    // unchanged.
    cmdNavig[1] = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString(), this);
    lblCpt = new QLabel(this);
    lblCpt->setMinimumWidth(60);
    lblCpt->setAlignment(Qt::AlignCenter);
    cmdNavig[0] = new QPushButton(style()->standardIcon(QStyle::SP_ArrowForward), QString(), this);
    ButNew = new QPushButton(this);
    ButDupl = new QPushButton(this);
    cmdSearch = new QPushButton(this);
    ButOk = new QPushButton(this);
    ButEsc = new QPushButton(this);
    for (QPushButton* button :
         {cmdNavig[1], cmdNavig[0], ButNew, ButDupl, cmdSearch, ButOk, ButEsc, cmdChangeDatum}) {
        // Enter in a field never presses a button: it moves to the next field or does nothing.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // These buttons run the focused field's leaving work themselves: a click leaves the focus
    // where it is, so that the work (and a refusal's message) comes once, not again on the focus
    // going to the button. The datum and gazetteer buttons open their windows whatever box 2
    // holds, and convert it after them: a refused entry must not keep the user from changing its
    // datum back.
    for (QPushButton* button :
         {cmdNavig[1], cmdNavig[0], ButDupl, ButOk, ButEsc, cmdChangeDatum, cmdSearch}) {
        button->setFocusPolicy(Qt::TabFocus);
    }
    buttons->addWidget(cmdNavig[1]);
    buttons->addWidget(lblCpt);
    buttons->addWidget(cmdNavig[0]);
    buttons->addSpacing(12);
    buttons->addWidget(ButNew);
    buttons->addWidget(ButDupl);
    buttons->addWidget(cmdSearch);
    buttons->addStretch(1);
    buttons->addWidget(ButOk);
    buttons->addWidget(ButEsc);
    layout->addLayout(buttons);

    // What the user types goes to the editor's state.
    const std::array<std::pair<QLineEdit*, Control>, 6> plain{{
        {ChampLatitude, Control::ChampLatitude},
        {ChampLongitude, Control::ChampLongitude},
        {ChampPeriode, Control::ChampPeriode},
        {ChampCh1, Control::ChampCh1},
        {ChampCh2, Control::ChampCh2},
        {ChampSex, Control::ChampSex},
    }};
    for (const auto& [edit, control] : plain) {
        connect(edit, &QLineEdit::textEdited, this, [this, c = control](const QString& text) {
            Handle([&] { editor_.Edit(c, text); });
        });
    }
    // The year sends displayText, so the mask's slashes and placeholders are part of the text the
    // editor gets.
    connect(ChampAnnee, &QLineEdit::textEdited, this, [this] {
        Handle([this] { editor_.Edit(Control::ChampAnnee, ChampAnnee->displayText()); });
    });
    for (int i = 0; i < 3; ++i) {
        connect(EditBox[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this,
                [this, i](const QString& text) {
                    Handle([&] { editor_.Edit(EditBoxControl(i), text); });
                });
    }
    // QPlainTextEdit has no user-only signal, so syncing_ keeps ShowState's own setPlainText from
    // being sent back.
    connect(ChampLibre, &QPlainTextEdit::textChanged, this, [this] {
        if (!syncing_) {
            Handle([this] { editor_.Edit(Control::ChampLibre, ChampLibre->toPlainText()); });
        }
    });
    // Every change of the cell editor, typed or set, goes to the editor. The OK button then
    // follows its enabled state at once, without a full ShowState.
    connect(txtEdit, &QLineEdit::textChanged, this, [this] {
        editor_.CellEditorChanged();
        ButOk->setEnabled(editor_.state().ButOkEnabled);
    });

    // Enter moves on along the record fields.
    const std::array<std::pair<QLineEdit*, QWidget*>, 5> chain{{{ChampLatitude, ChampLongitude},
                                                                {ChampLongitude, ChampPeriode},
                                                                {ChampPeriode, ChampCh1},
                                                                {ChampCh1, ChampCh2},
                                                                {ChampCh2, ChampLibre}}};
    for (const auto& [from, to] : chain) {
        // The target field is the receiver, so each connection ends when that field is destroyed.
        connect(from, &QLineEdit::returnPressed, to, [next = to] { next->setFocus(); });
    }

    connect(ButOk, &QPushButton::clicked, this, [this] { ButOk_Click(); });
    connect(ButEsc, &QPushButton::clicked, this, [this] { ButEsc_Click(); });
    connect(cmdNavig[0], &QPushButton::clicked, this, [this] { cmdNavig_Click(0); });
    connect(cmdNavig[1], &QPushButton::clicked, this, [this] { cmdNavig_Click(1); });
    connect(ButNew, &QPushButton::clicked, this, [this] { ButNew_Click(); });
    connect(ButDupl, &QPushButton::clicked, this, [this] { ButDupl_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdChangeDatum, &QPushButton::clicked, this, [this] { cmdChangeDatum_Click(); });
    // activated fires only on the user's choice, so ShowState's setCurrentIndex does not run
    // cmbSystem_Click.
    connect(cmbSystem, &QComboBox::activated, this, [this](int index) { cmbSystem_Click(index); });

    // The grid's notifications: a double click opens an edit with the text selected; moving to
    // another cell or scrolling commits an open edit.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { MSHFlexGridEdit(-1); });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { CommitCellEdit(); });
    connect(Grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { CommitCellEdit(); });
}

// Sets the fixed captions and colours before Form_Load. Texts that come from the state, such as
// labels 4 and 5 and LabelLibre, are written later by ShowState.
void EditForm::setCaptionsAndColours() {
    for (QGroupBox* frame : {FrameInput, Frame3D1, Frame3D2, FrameFree}) {
        frame->setAutoFillBackground(true);
    }
    setWindowTitle(platform::ResText(200));
    Frame3D1->setTitle(platform::ResText(201));
    Label[1]->setText(platform::ResText(202));
    Label[2]->setText(platform::ResText(203));
    Label[3]->setText(platform::ResText(204));
    Label[6]->setText(platform::ResText(205));
    Label[7]->setText(platform::ResText(229));
    Label[8]->setText(QStringLiteral("Sex:"));
    Frame3D2->setTitle(platform::ResText(206));
    const geodesy::DatumState& datums = geodesy::Datums();
    // The DMS line carries the destination datum's code and both UTM lines carry the UTM datum's
    // code, matching the datums ControleRecalcul uses.
    LabelDMS->setText(DatumCaption(207, datums.DestIndex));
    LabelUtmMetrique->setText(DatumCaption(208, datums.UTMIndex));
    LabelUtmAlpha->setText(DatumCaption(209, datums.UTMIndex));
    ButOk->setText(platform::ResText(210));
    ButEsc->setText(platform::ResText(211));
    // OK starts disabled; ShowState sets it from ButOkEnabled afterwards.
    ButOk->setEnabled(false);
    for (QLineEdit* box : EditBox) {
        SetBackground(box, kInputBoxColour, QPalette::Base);
    }
    for (QLabel* caption : {LabelDMS, LabelUtmMetrique, LabelUtmAlpha, LabelLibre}) {
        SetBackground(caption, kCheckCaptionColour, QPalette::Window);
    }
    for (QLabel* value : {ValeurDMS, ValeurUtmMetrique, ValeurUtmAlpha, ValeurLibre}) {
        SetBackground(value, kCheckValueColour, QPalette::Window);
    }
    // One item per coordinate system, from consecutive string ids starting at 300. The item index
    // is the system number that cmbSystem_Click and the state's cmbSystem use.
    for (int id = 300; id < 300 + geodesy::kCoordSystemCount; ++id) {
        cmbSystem->addItem(platform::ResText(id));
    }
    cmdSearch->setText(platform::ResText(767));
    ButDupl->setText(platform::ResText(771));
    ButNew->setText(platform::ResText(772));
}

void EditForm::placeWindow() {
    const EditorGeometry stored = ReadEditorGeometry();
    // The free-field layout decides the height: the window ends below the record fields when the
    // document has no free field, below the free-field frame otherwise.
    FrameFree->setVisible(!editor_.state().freeFieldLabels.isEmpty());
    // Activating the layout applies the visibility change, so the size hint below counts the free
    // frame only when it is shown.
    layout()->activate();
    // The height is always the hinted one. The width is the larger of the current and hinted
    // widths, and the stored top is in twips.
    const QSize size(std::max(width(), sizeHint().width()), sizeHint().height());
    QRect wanted(QPoint(0, TwipsToPixels(stored.top)), size);
    // Centred horizontally on the parent; without a parent the window starts at x 0.
    if (parentWidget() != nullptr) {
        wanted.moveLeft(parentWidget()->geometry().center().x() - size.width() / 2);
    }
    // The room each screen leaves the window once its title bar and frame are taken off.
    const QMargins frame = platform::FrameMargins(*this);
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(screen->availableGeometry() - frame);
    }
    setGeometry(PlaceOnScreen(wanted, screens));
}

// Maps the state's Control ids to widgets. None, and any value not listed, gives null, which
// callers treat as no widget.
QWidget* EditForm::widgetOf(Control control) const {
    switch (control) {
    case Control::ChampLatitude:
        return ChampLatitude;
    case Control::ChampLongitude:
        return ChampLongitude;
    case Control::ChampPeriode:
        return ChampPeriode;
    case Control::ChampCh1:
        return ChampCh1;
    case Control::ChampCh2:
        return ChampCh2;
    case Control::ChampSex:
        return ChampSex;
    case Control::ChampAnnee:
        return ChampAnnee;
    case Control::ChampLibre:
        return ChampLibre;
    case Control::EditBox0:
        return EditBox[0];
    case Control::EditBox1:
        return EditBox[1];
    case Control::EditBox2:
        return EditBox[2];
    case Control::None:
        break;
    }
    return nullptr;
}

// A linear search over the text controls; any other widget, such as the grid or a button, gives
// -1.
int EditForm::controlIndex(QWidget* widget) const {
    for (int i = 0; i < static_cast<int>(kTextControlCount); ++i) {
        if (widgetOf(static_cast<Control>(i)) == widget) {
            return i;
        }
    }
    return -1;
}

// Only record fields have labels; an input box, the grid or null gives null, which SetHighlight
// ignores.
QWidget* EditForm::labelOf(QWidget* field) const {
    const std::array<std::pair<QWidget*, int>, 8> labels{{{ChampLatitude, 1},
                                                          {ChampLongitude, 2},
                                                          {ChampPeriode, 3},
                                                          {ChampCh1, 4},
                                                          {ChampCh2, 5},
                                                          {ChampLibre, 6},
                                                          {ChampAnnee, 7},
                                                          {ChampSex, 8}}};
    for (const auto& [widget, label] : labels) {
        if (widget == field) {
            return Label[static_cast<std::size_t>(label)];
        }
    }
    return nullptr;
}

// The highlight is a colour plus an underline; switching it off sets black rather than the
// palette's default.
void EditForm::SetHighlight(QWidget* label, bool on) {
    if (label == nullptr) {
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, on ? kHighlightColour : QColor(Qt::black));
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(on);
    label->setFont(font);
}

// Every path ends with ShowState and the focus request, even after an error, so the widgets show
// whatever the editor changed before it threw.
void EditForm::Handle(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        platform::ShowErrorOf(error);
    }
    ShowState();
    ApplyFocusRequest();
}

// syncing_ stays set for the whole copy, so ChampLibre's handler and WatchLength ignore what these
// writes cause. A widget is written only when its text differs, which keeps the cursor and
// selection of unchanged fields.
void EditForm::ShowState() {
    const EditorState& s = editor_.state();
    syncing_ = true;
    for (int i = 0; i < static_cast<int>(kTextControlCount); ++i) {
        const auto control = static_cast<Control>(i);
        const QString& text = s.text(control);
        if (control == Control::ChampLibre) {
            if (ChampLibre->toPlainText() != text) {
                ChampLibre->setPlainText(text);
            }
        } else if (control == Control::ChampAnnee) {
            if (ChampAnnee->displayText() != text) {
                ChampAnnee->setText(text);
            }
        } else if (auto* edit = static_cast<QLineEdit*>(widgetOf(control)); edit->text() != text) {
            edit->setText(text);
        }
    }
    std::array<BoxPlace, 3> wanted{};
    for (std::size_t i = 0; i < 3; ++i) {
        const InputBox& box = s.EditBox[i];
        const BoxLabel& label = s.LblEditBox[i];
        EditBox[i]->setVisible(box.visible);
        boxLimits_[i]->setLimit(box.maxLength);
        LblEditBox[i]->setText(label.caption);
        LblEditBox[i]->setVisible(label.visible);
        // Box positions and widths are in twips and become pixels; a hidden label takes no width.
        wanted[i] = {TwipsToPixels(box.left), TwipsToPixels(box.width),
                     label.visible ? LblEditBox[i]->sizeHint().width() : 0,
                     box.visible || label.visible};
    }
    // The hints show whole: a long one moves the boxes on its right and widens the frame.
    const std::array<BoxPlace, 3> placed = PlaceBoxes(wanted);
    int frameWidth = kInputFrameWidth;
    for (std::size_t i = 0; i < 3; ++i) {
        const BoxPlace& p = placed[i];
        EditBox[i]->setGeometry(p.left, kBoxTop, p.width, kBoxHeight);
        LblEditBox[i]->setGeometry(p.left, kBoxLabelTop, p.labelWidth, 18);
        if (p.shown) {
            // The frame grows to the right edge of the widest shown label plus the margin, never
            // below its designed width: a label ending at 300 gives 308.
            frameWidth = std::max(frameWidth, p.left + p.labelWidth + kFrameMargin);
        }
    }
    // Resized only when the width changes; the caption and the system list follow it, while the
    // boxes are already placed.
    if (FrameInput->width() != frameWidth) {
        FrameInput->setFixedWidth(frameWidth);
        FrameInputCaption->resize(frameWidth - 2 * kFrameMargin, 18);
        cmbSystem->resize(frameWidth - 2 * kFrameMargin, cmbSystem->height());
    }
    FrameInputCaption->setText(s.FrameInputCaption);
    SetHighlight(FrameInputCaption, s.FrameInputHighlighted);
    lblDatum->setText(s.lblDatum);
    lblDatum->setToolTip(s.lblDatumToolTip);
    cmdChangeDatum->setEnabled(s.cmdChangeDatumEnabled);
    // A negative index leaves the list as it is.
    if (s.cmbSystem >= 0 && cmbSystem->currentIndex() != s.cmbSystem) {
        cmbSystem->setCurrentIndex(s.cmbSystem);
    }
    LabelLibre->setText(s.LabelLibre);
    ValeurDMS->setText(s.ValeurDMS);
    ValeurUtmMetrique->setText(s.ValeurUtmMetrique);
    ValeurUtmAlpha->setText(s.ValeurUtmAlpha);
    ValeurLibre->setText(s.ValeurLibre);
    ValeurLibre->setVisible(s.ValeurLibreVisible);
    Label[4]->setText(s.Label4);
    Label[5]->setText(s.Label5);
    lblCpt->setText(s.lblCpt);

    // One grid row per free-field label; a row without a value shows empty text.
    const int rows = static_cast<int>(s.freeFieldLabels.size());
    if (Grid->rowCount() != rows) {
        Grid->setRowCount(rows);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 2; ++c) {
            const QString& text = c == 0 ? s.freeFieldLabels[r] : s.freeFieldValues.value(r);
            QTableWidgetItem* item = Grid->item(r, c);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                // The label column is not selectable or editable and uses the button colour, so it
                // reads as a header.
                if (c == 0) {
                    item->setFlags(Qt::ItemIsEnabled);
                    item->setBackground(palette().button());
                }
                Grid->setItem(r, c, item);
            }
            if (item->text() != text) {
                item->setText(text);
            }
        }
    }
    ButOk->setEnabled(s.ButOkEnabled);
    syncing_ = false;
}

// The request is consumed before focusing, so a later Handle does not repeat it. placingFocus_
// makes the field that loses the focus skip its leaving work.
void EditForm::ApplyFocusRequest() {
    EditorState& s = editor_.state();
    const Control target = s.focusRequest;
    s.focusRequest = Control::None;
    if (QWidget* widget = widgetOf(target); widget != nullptr && widget->isVisible()) {
        placingFocus_ = true;
        widget->setFocus(Qt::OtherFocusReason);
        placingFocus_ = false;
    }
}

// Only the three input boxes, the year and the longitude have leaving work; any other widget, or
// null, does nothing.
void EditForm::RunLostFocus(QWidget* widget) {
    for (int i = 0; i < 3; ++i) {
        if (widget == EditBox[static_cast<std::size_t>(i)]) {
            editor_.EditBox_LostFocus(i);
            return;
        }
    }
    if (widget == ChampAnnee) {
        editor_.ChampAnnee_LostFocus();
    } else if (widget == ChampLongitude) {
        editor_.ChampLongitude_LostFocus();
    }
}

// A button click leaves the focus where it was, so buttons that act on the record call this first:
// it commits an open cell and runs the focused field's work.
void EditForm::LeaveFocusedField() {
    CommitCellEdit();
    RunLostFocus(QApplication::focusWidget());
}

bool EditForm::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (widget == Grid) {
            // The grid taking the focus from HideCellEditor must neither commit again nor move the
            // current cell.
            if (droppingEdit_) {
                break;
            }
            // The focus coming back to the grid while the cell editor shows, as after Enter in it,
            // commits the edit.
            if (txtEdit->isVisible()) {
                CommitCellEdit();
            } else if (Grid->rowCount() > 0) {
                // The label column cannot stay current.
                Grid->setCurrentCell(std::max(Grid->currentRow(), 0), 1);
            }
        } else if (controlIndex(widget) >= 0) {
            // The whole text is selected once the click that gave the focus is done.
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            } else if (widget == ChampLibre) {
                QTimer::singleShot(0, ChampLibre, &QPlainTextEdit::selectAll);
            }
            SetHighlight(labelOf(widget), true);
            // Only the input boxes, which follow the record fields in Control's order, tell the
            // editor they got the focus.
            if (controlIndex(widget) >= static_cast<int>(Control::EditBox0)) {
                Handle([this] { editor_.EditBox_GotFocus(); });
            }
        }
        break;
    case QEvent::FocusOut: {
        // The focus going to another window (a message box, the chooser) does not leave a field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
            break;
        }
        // Leaving the cell editor for anything but the grid commits it; going to the grid is
        // committed by the grid's FocusIn.
        if (widget == txtEdit) {
            if (QApplication::focusWidget() != Grid) {
                CommitCellEdit();
            }
        } else if (controlIndex(widget) >= 0) {
            SetHighlight(labelOf(widget), false);
            // A move made by ApplyFocusRequest does not run the leaving field's work.
            if (!placingFocus_) {
                Handle([this, widget] { RunLostFocus(widget); });
            }
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget == txtEdit) {
            // EditKeyCode acts first; returning true then swallows the key.
            EditKeyCode(key->key());
            // Enter gives no character; the other keys type as usual.
            return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                   key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up ||
                   key->key() == Qt::Key_Down;
        }
        // Only while no cell edit is open: keys that carry text start one.
        if (widget == Grid && !txtEdit->isVisible()) {
            if (key->key() == Qt::Key_F2) {
                // 32 falls in OpenCellEdit's 0 to 32 range, so F2 shows the cell's text with the
                // cursor at the end.
                MSHFlexGridEdit(32);
                return true;
            }
            const QString text = key->text();
            if (!text.isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab &&
                key->key() != Qt::Key_Escape) {
                // The whole text of the key: a character beyond the basic plane comes as two
                // halves, and half of one is no character the user typed.
                OpenCellEdit(text.front().unicode(), text);
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void EditForm::MSHFlexGridEdit(int keyAscii) {
    OpenCellEdit(keyAscii, QString());
}

// keyAscii chooses the start. -1 shows the text selected, 0 to 32 shows it with the cursor at the
// end, and any other value replaces it with `typed`. So a typed space (32) keeps the cell's text
// and inserts no space. A grid without a current row opens nothing.
void EditForm::OpenCellEdit(int keyAscii, const QString& typed) {
    const int row = Grid->currentRow();
    if (row < 0 || row >= Grid->rowCount()) {
        return;
    }
    // The value column becomes current even when the key came over the label column.
    Grid->setCurrentCell(row, 1);
    const QString cell = editor_.state().freeFieldValues.value(row);
    if (keyAscii == -1) {
        txtEdit->setText(cell);
        txtEdit->selectAll();
    } else if (keyAscii >= 0 && keyAscii <= 32) {
        txtEdit->setText(cell);
        txtEdit->end(false);
    } else {
        // Typed, not set: a character the file cannot keep is refused as in any box.
        txtEdit->clear();
        txtEdit->insert(typed);
    }
    // Placed over the value cell in viewport coordinates, the viewport being its parent.
    txtEdit->setGeometry(Grid->visualRect(Grid->model()->index(row, 1)));
    txtEdit->show();
    txtEdit->setFocus(Qt::OtherFocusReason);
}

// Writes the text straight into the state's freeFieldValues, not through the editor, then hides
// the editor and shows the state again. A current row outside the values drops the text.
void EditForm::CommitCellEdit() {
    if (!txtEdit->isVisible()) {
        return;
    }
    const int row = Grid->currentRow();
    EditorState& s = editor_.state();
    if (row >= 0 && row < s.freeFieldValues.size()) {
        s.freeFieldValues[row] = txtEdit->text();
    }
    HideCellEditor();
    ShowState();
}

void EditForm::HideCellEditor() {
    // Hidden while it has the focus, the cell editor would hand the focus on as Tab does, and the
    // grid would move to its next cell: the grid takes the focus first, without a commit.
    if (txtEdit->hasFocus()) {
        droppingEdit_ = true;
        Grid->setFocus(Qt::OtherFocusReason);
        droppingEdit_ = false;
    }
    txtEdit->hide();
}

// Return and Enter hand the focus to the grid, whose FocusIn commits. Escape only hides, so the
// cell keeps its old value.
void EditForm::EditKeyCode(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Grid->setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_Escape:
        HideCellEditor();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        Grid->setFocus(Qt::OtherFocusReason);
        // Pending events run before the current row is read. The row then moves within the grid's
        // bounds, never past the first or last.
        QCoreApplication::processEvents();
        const int row = Grid->currentRow();
        if (key == Qt::Key_Up && row > 0) {
            Grid->setCurrentCell(row - 1, 1);
        } else if (key == Qt::Key_Down && row < Grid->rowCount() - 1) {
            Grid->setCurrentCell(row + 1, 1);
        }
        break;
    }
    default:
        break;
    }
}

void EditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (focusPlaced_) {
        return;
    }
    // Limits the opening focus to the first show.
    focusPlaced_ = true;
    // Once, after the window shows, the field of the main grid's current column.
    QTimer::singleShot(0, this, [this] {
        const Control target = editor_.OpeningFocus();
        // ShowState runs first, so the target field shows the state's text and visibility before
        // it gets the focus.
        ShowState();
        if (QWidget* widget = widgetOf(target); widget != nullptr && widget->isVisible()) {
            widget->setFocus(Qt::OtherFocusReason);
        }
    });
}

void EditForm::closeEvent(QCloseEvent* event) {
    // The close box closes without asking: unsaved changes are lost.
    closing_ = true;
    QDialog::closeEvent(event);
    closing_ = false;
}

// Escape and any other reject go through ButEsc_Click, which may decline to close.
void EditForm::reject() {
    if (closing_) {
        QDialog::reject();
        return;
    }
    ButEsc_Click();
}

void EditForm::done(int result) {
    // Every ending stores the height and the top in twips; placeWindow reads the top back next
    // time.
    WriteEditorGeometry({PixelsToTwips(height()), PixelsToTwips(y())});
    QDialog::done(result);
}

void EditForm::ButOk_Click() {
    Handle([this] {
        // The leaving work runs inside the same Handle, so a field that throws stops OK's own work
        // and only one error shows.
        LeaveFocusedField();
        editor_.ButOk_Click();
    });
}

void EditForm::cmdNavig_Click(int index) {
    Handle([this, index] {
        LeaveFocusedField();
        editor_.cmdNavig_Click(index);
    });
}

void EditForm::ButEsc_Click() {
    bool close = false;
    Handle([this, &close] {
        LeaveFocusedField();
        close = editor_.ButEsc_Click();
    });
    // The editor decides; the dialog closes only when it returns true, with closing_ set from then
    // on.
    if (close) {
        closing_ = true;
        QDialog::reject();
    }
}

void EditForm::ButNew_Click() {
    // New runs no field's leaving work; it only commits an open cell edit.
    CommitCellEdit();
    Handle([this] { editor_.ButNew_Click(); });
}

void EditForm::ButDupl_Click() {
    Handle([this] {
        LeaveFocusedField();
        editor_.ButDupl_Click();
    });
}

void EditForm::cmdSearch_Click() {
    // No LeaveFocusedField first, unlike the record buttons.
    Handle([this] { editor_.cmdSearch_Click(); });
}

void EditForm::cmdChangeDatum_Click() {
    Handle([this] { editor_.cmdChangeDatum_Click(); });
}

void EditForm::WatchLength(QLineEdit& box, TypingLimit& limit,
                           const std::function<QString()>& name) {
    // A text too long for its box is refused whole, and the user is told once the box is done
    // with the keystroke or the paste.
    connect(&box, &QLineEdit::inputRejected, this, [this, &limit, name] {
        // The refused text comes from the limit. An empty one, or one refused while ShowState
        // writes the boxes, is not reported.
        const QString refused = limit.takeRefused();
        if (refused.isEmpty() || syncing_) {
            return;
        }
        // The message is built now, while the refused text is known, and shown after the event
        // returns, so the box finishes the keystroke first.
        QTimer::singleShot(0, this, [message = limit.tooLongMessage(name(), refused)] {
            platform::BeepUnlessSilent();
            platform::MsgBox(message, platform::Buttons::Ok, platform::Icon::Exclamation);
        });
    });
}

void EditForm::cmbSystem_Click(int index) {
    Handle([this, index] { editor_.cmbSystem_Click(index); });
}

void ShowEditForm(EditorHost& host, QWidget* parent) {
    EditForm form(host, parent);
    // Once the editor shows, not before: the gazetteer's reading must not delay its opening.
    QTimer::singleShot(0, &form, [&host] {
        if (PlaceSearch* search = host.placeSearch()) {
            search->prepare();
        }
    });
    form.exec();
}

} // namespace editor
