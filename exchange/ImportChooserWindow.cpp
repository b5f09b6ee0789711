/*
 * A modal chooser for a coordinate import: the user picks a file and one of sixteen coordinate
 * systems, then compares the structure that system expects with the file's first lines before
 * confirming or cancelling. The combo box's index drives showStructure, which reads the matching
 * text from structures_, filled once in the constructor. Browsing sets the path label, then
 * UpdateInfoFile fills the preview and fitPreview resizes the window. OK and Cancel write the
 * choice into the shared import state and into the mailbox label's caption. closedByButton_ lets
 * reject tell those buttons apart from the close box or Escape.
 */
#include "exchange/ImportChooserWindow.h"

#include "exchange/ImportState.h"
#include "platform/ErrorBox.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/widgets/ScreenFit.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace exchange {

// Indices 0 to 8 take their own entry in the table; any other index, negative or from 9 up, takes
// 697.
int StructureId(int systemIndex) {
    static constexpr std::array<int, 9> kIds{690, 691, 692, 693, 694, 695, 696, 697, 698};
    return systemIndex >= 0 && systemIndex < 9 ? kIds[static_cast<std::size_t>(systemIndex)] : 697;
}

frmImportation::frmImportation(QLabel* mailbox, QWidget* parent)
    : QDialog(parent), mailbox_(mailbox), cboImportation_(new QComboBox(this)),
      lblEncoding_(new QLabel(this)), Frame1_(new QGroupBox(this)) {
    setWindowTitle(QStringLiteral("Importation"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    for (QLabel*& label : lblImportation_) {
        label = new QLabel(this);
    }
    for (QPushButton*& button : cmdImportation_) {
        button = new QPushButton(this);
    }
    QFont bold = font();
    bold.setBold(true);
    // Label 0 shows the chosen path and label 3 the structure of the chosen system.
    lblImportation_[0]->setFont(bold);
    lblImportation_[3]->setFont(bold);
    // Plain text keeps a file's first lines from being read as rich-text markup; three lines of
    // height are kept free before any file is chosen.
    lblImportation_[5]->setTextFormat(Qt::PlainText);
    lblImportation_[5]->setMinimumHeight(fontMetrics().height() * 3);
    // The preview keeps its lines, and long lines wrap rather than widen the window.
    lblImportation_[5]->setWordWrap(true);
    // With the width policy Ignored, a long line does not force the window wider; fitPreview
    // decides the width instead.
    lblImportation_[5]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblEncoding_->setObjectName(QStringLiteral("lblEncoding"));
    lblEncoding_->setTextFormat(Qt::PlainText);
    lblEncoding_->setWordWrap(true);
    lblEncoding_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(cmdImportation_[0]);
    fileRow->addWidget(lblImportation_[0], 1);
    auto* frame = new QVBoxLayout(Frame1_);
    frame->addWidget(cboImportation_);
    frame->addWidget(lblImportation_[1]);
    frame->addWidget(lblImportation_[3]);
    frame->addWidget(lblImportation_[2]);
    frame->addWidget(lblImportation_[5]);
    frame->addWidget(lblEncoding_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdImportation_[1]);
    buttons->addWidget(cmdImportation_[2]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(Frame1_);
    layout->addLayout(buttons);

    // The combo index is the system index handed back, so the sixteen names must stay in this
    // order.
    for (int i = 0; i < 16; ++i) {
        cboImportation_->addItem(platform::ResText(300 + i));
    }
    // Restores the system chosen last, which both OK and Cancel store in the import state.
    cboImportation_->setCurrentIndex(Imports().ImportCoordType);
    // Filled before the first showStructure call and before the signal is connected, so every
    // index the combo can show finds its text.
    for (int i = 0; i < 16; ++i) {
        structures_.append(platform::ResText(StructureId(i)));
    }
    showStructure();
    connect(cboImportation_, &QComboBox::currentIndexChanged, this, [this] { showStructure(); });
    cmdImportation_[0]->setText(platform::ResText(700));
    cmdImportation_[1]->setText(platform::ResText(163));
    cmdImportation_[2]->setText(platform::ResText(164));
    Frame1_->setTitle(platform::ResText(701));
    lblImportation_[1]->setText(platform::ResText(702));
    lblImportation_[2]->setText(platform::ResText(703));
    cmdImportation_[1]->setDefault(true);
    // i is captured by value, so each lambda keeps its own button's index.
    for (int i = 0; i < 3; ++i) {
        connect(cmdImportation_[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { cmdImportation_Click(i); });
    }
}

void frmImportation::showStructure() {
    const int index = cboImportation_->currentIndex();
    // currentIndex is -1 on an empty combo, and value() gives an empty string for an index past
    // the list, so neither case reads out of range.
    lblImportation_[3]->setText(index >= 0 ? structures_.value(index) : QString());
}

void frmImportation::UpdateInfoFile() {
    // The first lines are joined by carriage returns, which a label does not break on.
    FilePreview preview = PreviewOf(lblImportation_[0]->text());
    preview.lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    preview.readAs.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblImportation_[5]->setText(preview.lines);
    // Read as the import will read it, so that a file of another code page shows why its letters
    // look wrong.
    lblEncoding_->setText(preview.readAs);
    // Measured after both texts are set, so the new lines decide the size.
    fitPreview();
}

void frmImportation::fitPreview() {
    // The window was sized before the file was chosen: it widens to the longest line, and where
    // the screen is too narrow for it, grows as tall as the wrapped lines need.
    if (!isVisible()) {
        return;
    }
    QLabel& preview = *lblImportation_[5];
    // The widest line in pixels: lines measuring 300 and 520 give 520.
    int longest = 0;
    for (const QString& line : preview.text().split(QLatin1Char('\n'))) {
        longest = std::max(longest, preview.fontMetrics().horizontalAdvance(line));
    }
    const QRect room = platform::ClientRoom(*this);
    // The label's own frame and margins, and the window's around the label.
    const int around = width() - preview.contentsRect().width();
    // Example: a window 400 wide whose label content is 350 gives around = 50; a longest line of
    // 520 asks for 571, capped at a room 500 wide; a longest line of 200 keeps the width at 400,
    // so the window never narrows.
    const int wide = std::min(std::max(width(), longest + around + 1), room.width());
    // Activated first so the height for the new width is computed from the layout holding the new
    // text.
    layout()->activate();
    // The height only grows: the current height is kept when the wrapped lines need less.
    const int tall = std::max(height(), layout()->totalHeightForWidth(wide));
    setGeometry(platform::FitInto(QRect(geometry().topLeft(), QSize(wide, tall)), room));
}

void frmImportation::cmdImportation_Click(int index) {
    switch (index) {
    case 0: {
        platform::FileDialogRequest request;
        request.filter = QStringLiteral("Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*");
        request.fileName = lblImportation_[0]->text();
        const QString path = platform::CurrentPrompter().openFile(request);
        // An empty path means the dialog was cancelled: the old path and preview stay.
        if (path.isEmpty()) {
            return;
        }
        // The path is set before the preview is built, so a preview error still leaves the chosen
        // file selected.
        lblImportation_[0]->setText(path);
        try {
            UpdateInfoFile();
        } catch (const std::exception& e) {
            platform::ShowErrorOf(e);
        }
        return;
    }
    case 1:
        // The combo's range 0 to 15 fits the int16 field.
        Imports().ImportCoordType = static_cast<std::int16_t>(cboImportation_->currentIndex());
        Imports().ImportCoordFile = lblImportation_[0]->text();
        // Whoever reads the mailbox's caption gets the system index as decimal text.
        mailbox_->setText(QString::number(cboImportation_->currentIndex()));
        // Set before closing so that reject does not overwrite the mailbox's answer.
        closedByButton_ = true;
        accept();
        return;
    case 2:
        // Cancel keeps the chosen system in the import state but not the file path.
        mailbox_->setText(QStringLiteral("-1"));
        Imports().ImportCoordType = static_cast<std::int16_t>(cboImportation_->currentIndex());
        closedByButton_ = true;
        // Calls the base reject directly, so the override's mailbox rule is not applied a second
        // time.
        QDialog::reject();
        return;
    default:
        return;
    }
}

void frmImportation::reject() {
    // The close box and Escape tell the menu to stop, whatever the mailbox held before.
    if (!closedByButton_) {
        mailbox_->setText(QStringLiteral("-1"));
    }
    QDialog::reject();
}

} // namespace exchange
