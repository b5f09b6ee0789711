#include "platform/widgets/ColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace platform {

namespace {

// Fits the columns of one view whenever it is shown or resized or its rows change.
class ColumnFitter final : public QObject {
public:
    ColumnFitter(QAbstractItemView& view, QHeaderView& header)
        : QObject(&view), view_(view), header_(header) {
        header_.setStretchLastSection(true);
        view_.installEventFilter(this);
        // Rows come after the view is made: fit once the model has settled.
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { fit(); });
        // The values measured are those of the rows in view: rows scrolled into view are
        // measured as they come, so that no screen shows them cut.
        connect(view_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fit(); });
        watch();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &view_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
            fit();
        }
        return false;
    }

private:
    void watch() {
        QAbstractItemModel* model = view_.model();
        if (model == nullptr || model == watched_) {
            return;
        }
        watched_ = model;
        for (const auto signal :
             {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
            connect(model, signal, &timer_, qOverload<>(&QTimer::start));
        }
        connect(model, &QAbstractItemModel::modelReset, &timer_, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::layoutChanged, &timer_, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::headerDataChanged, &timer_,
                qOverload<>(&QTimer::start));
    }

    // The room the columns share: the view's own once it is laid out, else half the screen.
    int room() const {
        if (view_.isVisible()) {
            return view_.viewport()->width();
        }
        const QScreen* screen = view_.screen();
        return screen != nullptr ? screen->availableGeometry().width() / 2 : 640;
    }

    void fit() {
        watch();
        const int count = header_.count();
        if (count == 0 || view_.model() == nullptr) {
            return;
        }
        const int limit = std::max(room(), 1);
        int last = -1;
        for (int visual = count - 1; visual >= 0; --visual) {
            if (!header_.isSectionHidden(header_.logicalIndex(visual))) {
                last = header_.logicalIndex(visual);
                break;
            }
        }
        int others = 0;
        for (int section = 0; section < count; ++section) {
            if (section == last || header_.isSectionHidden(section)) {
                continue;
            }
            const int width = header_.sectionSize(section);
            header_.resizeSection(section, std::max(width, std::min(needed(section), limit)));
            others += header_.sectionSize(section);
        }
        if (last < 0) {
            return;
        }
        // The last column takes the room left while that shows its values whole; otherwise it is
        // as wide as they are, and the view scrolls.
        const int lastNeeded = std::min(needed(last), limit);
        const bool stretch = others + lastNeeded <= limit;
        header_.setStretchLastSection(stretch);
        if (!stretch) {
            header_.resizeSection(last, std::max(header_.sectionSize(last), lastNeeded));
        }
    }

    // The width that shows a column's values (the rows the view shows) and its caption whole.
    int needed(int section) const {
        const int caption = header_.isHidden() ? 0 : header_.sectionSizeHint(section);
        return std::max(view_.sizeHintForColumn(section), caption);
    }

    QAbstractItemView& view_;
    QHeaderView& header_;
    QAbstractItemModel* watched_ = nullptr;
    QTimer timer_;
};

// The width a cell of `view` takes to show `text`, as the view's own sizing measures a value.
int CellWidth(const QTableView& view, const QString& text) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.textElideMode = view.textElideMode();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const int width =
        view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
    return view.showGrid() ? width + 1 : width;
}

} // namespace

void WidenColumnFor(QTableView& view, int column, const QString& value) {
    const int needed =
        std::max(CellWidth(view, value), view.horizontalHeader()->sectionSizeHint(column));
    if (view.columnWidth(column) < needed) {
        view.setColumnWidth(column, needed);
    }
}

void KeepColumnsFitted(QTreeView& view) {
    new ColumnFitter(view, *view.header());
}

void KeepColumnsFitted(QTableView& view) {
    new ColumnFitter(view, *view.horizontalHeader());
}

} // namespace platform
