// Texts that their place cuts: a list item or a grid cell narrower than its
// text, a heading narrower than its column's name. Where the mouse rests on
// one, its whole text shows as a tool tip; elsewhere the widget shows its
// own tip (the control's hint) as before.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>

#include "toolkit/qt/QtBinding.h"

namespace lw::screen {

namespace {

constexpr int kTipMost = 4096;  // a tip no wider than a line a widget shows

QString Whole(QString t) {
    if (t.size() > kTipMost) t = t.left(kTipMost) + QChar(0x2026);
    return t;
}

class TCutTextTips : public QObject {
public:
    TCutTextTips(QAbstractItemView* view) : QObject(view), view_(view) {
        view->viewport()->installEventFilter(this);
        if (auto* t = qobject_cast<QTableView*>(view)) {
            t->horizontalHeader()->viewport()->installEventFilter(this);
            t->verticalHeader()->viewport()->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* he = static_cast<QHelpEvent*>(e);
        if (watched == view_->viewport()) return Item(*he);
        if (auto* t = qobject_cast<QTableView*>(view_)) {
            if (watched == t->horizontalHeader()->viewport()) return Heading(t->horizontalHeader(), *he);
            if (watched == t->verticalHeader()->viewport()) return Heading(t->verticalHeader(), *he);
        }
        return false;
    }

private:
    // A cell or item: the text the model holds (a grid cell's whole text,
    // not the part painted) against what of its rectangle is in sight.
    bool Item(const QHelpEvent& he) {
        const QModelIndex ix = view_->indexAt(he.pos());
        if (!ix.isValid()) return false;
        QString t = ix.data(Qt::EditRole).toString();
        if (t.isEmpty()) t = ix.data(Qt::DisplayRole).toString();
        if (t.trimmed().isEmpty()) return false;
        const QVariant f = ix.data(Qt::FontRole);
        const QFontMetrics fm(f.isValid() ? qvariant_cast<QFont>(f) : view_->font());
        const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
        const QRect seen = view_->visualRect(ix).intersected(view_->viewport()->rect());
        // A text a fraction of a pixel wider than its advance is elided too.
        if (fm.horizontalAdvance(t) + 1 + 2 * margin <= seen.width()) return false;
        QToolTip::showText(he.globalPos(), Whole(t), view_->viewport(), seen);
        return true;
    }

    bool Heading(QHeaderView* h, const QHelpEvent& he) {
        const int section = h->logicalIndexAt(he.pos());
        if (section < 0 || !h->model()) return false;
        const QString t = h->model()->headerData(section, h->orientation(), Qt::DisplayRole).toString();
        if (t.trimmed().isEmpty()) return false;
        const int margin = std::max(3, h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h));
        const int at = h->sectionViewportPosition(section);
        const QRect seen = (h->orientation() == Qt::Horizontal ? QRect(at, 0, h->sectionSize(section), h->height())
                                                               : QRect(0, at, h->width(), h->sectionSize(section)))
                               .intersected(h->viewport()->rect());
        const int room = h->orientation() == Qt::Horizontal ? seen.width() : h->viewport()->width();
        if (QFontMetrics(h->font()).horizontalAdvance(t) + 1 + 2 * margin <= room) return false;
        QToolTip::showText(he.globalPos(), Whole(t), h->viewport(), seen);
        return true;
    }

    QAbstractItemView* view_;
};

}  // namespace

void ShowCutTexts(QAbstractItemView* view) { new TCutTextTips(view); }

}  // namespace lw::screen
