#include "toolkit/qt/QtGrid.h"

#include "toolkit/qt/QtBinding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace lw {

namespace {
QColor ColorOf(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
}  // namespace

// ---------------------------------------------------------------- model

TGridModel::TGridModel(TStringGrid& grid, TCellLookFn look, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), look_(std::move(look)) {
    SyncShape();
}

void TGridModel::Detach() {
    beginResetModel();
    detached_ = true;
    rows_ = cols_ = 0;
    endResetModel();
}

bool TGridModel::SyncShape() {
    if (detached_) return false;
    int fr = std::max(0, std::min(grid_.FixedRows, 1));
    int fc = std::max(0, std::min(grid_.FixedCols, 1));
    int rows = std::max(0, grid_.RowCount() - fr);
    int cols = std::max(0, grid_.ColCount() - fc);
    if (rows == rows_ && cols == cols_ && fr == fixedRows_ && fc == fixedCols_) return false;
    beginResetModel();
    rows_ = rows;
    cols_ = cols;
    fixedRows_ = fr;
    fixedCols_ = fc;
    endResetModel();
    return true;
}

int TGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int TGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || detached_) return {};
    const int c = GridCol(index.column()), r = GridRow(index.row());
    const TStringGrid& g = grid_;
    switch (role) {
        case Qt::DisplayRole: {
            const auto* view = qobject_cast<const QTableView*>(QObject::parent());
            const int width = view ? view->horizontalHeader()->sectionSize(index.column()) : 400;
            return Shown(g.Cells(c, r), width);
        }
        case Qt::EditRole: return Q(g.Cells(c, r));
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            TCellLook l = look_ ? look_(c, r) : TCellLook{};
            if (!l.Set && (c < g.FixedCols || r < g.FixedRows)) {
                // Fixed rows and columns beyond the headings: button face.
                if (role == Qt::BackgroundRole) return QColor(240, 240, 240);
                return {};
            }
            if (!l.Set) return {};
            if (role == Qt::BackgroundRole) return ColorOf(l.Background);
            if (role == Qt::ForegroundRole) return ColorOf(l.Text);
            if (!l.Bold) return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        default: return {};
    }
}

bool TGridModel::LookOwnsCurrent(const QModelIndex& index) const {
    if (!index.isValid() || detached_ || !look_) return false;
    const TCellLook l = look_(GridCol(index.column()), GridRow(index.row()));
    return l.Set && l.OwnsCurrent;
}

QVariant TGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (detached_) return {};
    const TStringGrid& g = grid_;
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole) {
        // A heading's own look (a marked column's), as its cell's.
        const bool fixed = o == Qt::Horizontal ? fixedRows_ != 0 : fixedCols_ != 0;
        if (!fixed || !look_) return {};
        const TCellLook l = o == Qt::Horizontal ? look_(GridCol(section), 0) : look_(0, GridRow(section));
        if (!l.Set) return {};
        if (role == Qt::BackgroundRole) return ColorOf(l.Background);
        if (role == Qt::ForegroundRole) return ColorOf(l.Text);
        if (!l.Bold) return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return fixedRows_ ? Shown(g.Cells(GridCol(section), 0), 400) : QVariant(section + 1);
    return fixedCols_ ? Shown(g.Cells(0, GridRow(section)), 400) : QVariant(section + 1);
}

QString TGridModel::Shown(const std::string& text, int width) {
    // No character is narrower than two pixels: what lies beyond half the
    // width in characters is never seen (the view elides the rest).
    const std::size_t most = std::size_t(std::clamp(width, 0, 8000)) / 2 + 8;
    if (text.size() <= most) return Q(text);
    std::size_t n = most;
    // Cut at the start of a character, and marked as cut.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return QString::fromUtf8(text.data(), qsizetype(n)) + QChar(0x2026);
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!detached_ && grid_.Options & goEditing) f |= Qt::ItemIsEditable;
    return f;
}

bool TGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || detached_) return false;
    const std::string text = value.toString().toStdString();
    if (!grid_.EditCell(GridCol(index.column()), GridRow(index.row()), text)) return false;
    Q_EMIT dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------- view

namespace {

// Cells whose look colours the current cell itself are painted without the
// view's selection, hover and focus colours.
class TLookDelegate : public QStyledItemDelegate {
public:
    TLookDelegate(const TGridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (model_->LookOwnsCurrent(index))
            option->state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    }

private:
    const TGridModel* model_;
};

}  // namespace

TGridView::TGridView(TStringGrid& grid, TCellLookFn look, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new TGridModel(grid, std::move(look), this)) {
    setModel(model_);
    setItemDelegate(new TLookDelegate(model_, this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionBehavior(grid.Options & goRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(grid.Options & goEditing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Sideways the view scrolls by pixels: a column wider than the view (the
    // script editor's commands) is scrolled through, by the bar, the wheel
    // with Alt and the tilt wheel, not only shown from its left end.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A click on a column's heading presses its header cell (row 0) and
    // makes that column current in the current row (the row stays); a
    // row's heading presses its header cell (column 0) and moves nothing.
    // Double clicks on headings reach the grid too; a right press on a
    // heading presses its header cell with the right button.
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        disconnect(h, SIGNAL(sectionPressed(int)), this, nullptr);
        disconnect(h, SIGNAL(sectionEntered(int)), this, nullptr);
    }
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        HeaderPress(model_->GridCol(col), 0, mbLeft, QApplication::keyboardModifiers());
        if (!detached_ && grid_.Row >= grid_.FixedRows) grid_.SelectCell(model_->GridCol(col), grid_.Row);
        Sync();
    });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int row) { HeaderPress(0, model_->GridRow(row), mbLeft, QApplication::keyboardModifiers()); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int col) {
        HeaderPress(model_->GridCol(col), 0, mbLeft, QApplication::keyboardModifiers());
        if (!detached_) grid_.DblClick();
    });
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    for (QAbstractButton* b : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->inherits("QTableCornerButton")) corner_ = b;
    if (corner_) corner_->installEventFilter(this);
    // A column the user sized keeps its width: the model takes it.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (sizing_ || detached_ || col < 0 || col >= int(widths_.size())) return;
        const int c = model_->GridCol(col);
        if (c >= grid_.ColCount()) return;
        grid_.ColWidths(c) = size;
        widths_[std::size_t(col)] = size;
    });
    SyncSizes(true);
}

void TGridView::ApplyWidth(int col) {
    const int w = grid_.ColWidths(model_->GridCol(col));
    int& seen = widths_[std::size_t(col)];
    if (w == seen) return;
    seen = w;
    const int want = w > 0 && w != grid_.DefaultColWidth ? w : std::max(20, grid_.DefaultColWidth);
    if (horizontalHeader()->sectionSize(col) != want) setColumnWidth(col, want);
}

void TGridView::SyncSizes(bool reset) {
    const bool old = sizing_;
    sizing_ = true;
    const int n = model_->columnCount();
    if (reset || int(widths_.size()) != n) widths_.assign(std::size_t(n), -1);
    if (reset || defaultRowHeight_ != grid_.DefaultRowHeight) {
        verticalHeader()->setDefaultSectionSize(std::max(16, std::min(grid_.DefaultRowHeight, 40)));
        verticalHeader()->setMinimumSectionSize(12);
        defaultRowHeight_ = grid_.DefaultRowHeight;
    }
    if (reset || defaultColWidth_ != grid_.DefaultColWidth) {
        // Every section takes the new default: each is compared again.
        horizontalHeader()->setDefaultSectionSize(std::max(20, grid_.DefaultColWidth));
        defaultColWidth_ = grid_.DefaultColWidth;
        std::fill(widths_.begin(), widths_.end(), -1);
    }
    // The widths set on the model's columns (a page's "auto size", a
    // heading's double click): the first columns and those in sight, since
    // preview grids have a thousand columns and more.
    constexpr int kFirst = 200;
    for (int c = 0; c < std::min(n, kFirst); ++c) ApplyWidth(c);
    if (n > kFirst) {
        QHeaderView* h = horizontalHeader();
        int from = h->logicalIndexAt(0), to = h->logicalIndexAt(std::max(0, h->viewport()->width() - 1));
        if (from < 0) from = 0;
        if (to < 0) to = std::min(n - 1, from + 100);
        for (int c = std::max(from, kFirst); c <= to && c < n; ++c) ApplyWidth(c);
    }
    const int fixed = grid_.FixedCols > 0 ? std::min(grid_.ColWidths(0), 80) : -1;
    if (fixed != fixedWidth_) {
        fixedWidth_ = fixed;
        if (fixed >= 0) verticalHeader()->setMinimumWidth(fixed);
    }
    sizing_ = old;
}

void TGridView::Detach() {
    detached_ = true;
    model_->Detach();
}

void TGridView::Sync() {
    if (detached_) return;
    // A new shape makes new sections: that is no user's sizing.
    sizing_ = true;
    const bool reset = model_->SyncShape();
    sizing_ = false;
    SyncSizes(reset);
    QModelIndex cur = currentIndex();
    const int vr = grid_.Row - model_->GridRow(0), vc = grid_.Col - model_->GridCol(0);
    if (vr >= 0 && vc >= 0 && vr < model_->rowCount() && vc < model_->columnCount() &&
        (!cur.isValid() || cur.row() != vr || cur.column() != vc) && state() != QAbstractItemView::EditingState) {
        QSignalBlocker b(selectionModel());
        selectionModel()->setCurrentIndex(model_->index(vr, vc), QItemSelectionModel::ClearAndSelect);
        scrollTo(model_->index(vr, vc));
    }
    // What the model's cells hold now (texts, colours) is painted again.
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

int TGridView::ShownTextWidth(int col, int row) const {
    const int vc = col - model_->GridCol(0), vr = row - model_->GridRow(0);
    const std::string& text = grid_.Cells(col, row);
    // A heading is drawn by its header with the header's margins, a cell
    // by the item delegate inside its focus frame's.
    const QWidget* on = vr < 0 ? static_cast<const QWidget*>(horizontalHeader())
                               : vc < 0 ? static_cast<const QWidget*>(verticalHeader()) : this;
    const int margin = vr < 0 || vc < 0 ? style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, on)
                                        : style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return QFontMetrics(on->font()).horizontalAdvance(Q(text)) + 2 * margin;
}

QSize TGridView::minimumSizeHint() const {
    const QSize least = QTableView::minimumSizeHint();
    const int heading = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    const int bar = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : horizontalScrollBar()->sizeHint().height();
    const int rows = leastRows_ * std::max(12, verticalHeader()->defaultSectionSize());
    return {least.width(), std::max(least.height(), 2 * frameWidth() + heading + rows + bar)};
}

void TGridView::SetLeastRows(int rows) {
    leastRows_ = std::max(rows, 1);
    updateGeometry();
}

void TGridView::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    if (detached_) return;
    // The model's size is the one on screen: a page that fills as many rows
    // as the grid's height holds fills those in sight. Its OnResize runs
    // after this event, outside Qt's layout.
    QTimer::singleShot(0, this, [this] {
        if (!detached_ && (grid_.Width != width() || grid_.Height != height())) {
            grid_.SetBounds(grid_.Left, grid_.Top, width(), height());
            screen::RequestSync();
        }
    });
}

QPoint TGridView::MapToGlobal(TPoint p) const {
    // The model's cell under the point, and the point's place in it.
    int col = 0, row = 0;
    while (col + 1 < grid_.ColCount() && grid_.CellRect(col + 1, 0).Left <= p.X) ++col;
    while (row + 1 < grid_.RowCount() && grid_.CellRect(0, row + 1).Top <= p.Y) ++row;
    const TRect rc = grid_.CellRect(col, row);
    const QPoint in(p.X - rc.Left, p.Y - rc.Top);
    const int vc = col - model_->GridCol(0), vr = row - model_->GridRow(0);
    const QHeaderView* h = horizontalHeader();
    const QHeaderView* v = verticalHeader();
    const int x = vc >= 0 ? h->sectionViewportPosition(vc) : 0;
    const int y = vr >= 0 ? v->sectionViewportPosition(vr) : 0;
    if (vc >= 0 && vr >= 0) return viewport()->mapToGlobal(QPoint(x, y) + in);
    if (vr >= 0) return v->viewport()->mapToGlobal(QPoint(0, y) + in);  // a row's heading
    if (vc >= 0) return h->viewport()->mapToGlobal(QPoint(x, 0) + in);  // a column's heading
    return mapToGlobal(in);                                             // the corner
}

TPoint TGridView::CellMiddle(const QModelIndex& index) const {
    const TRect rc = grid_.CellRect(model_->GridCol(index.column()), model_->GridRow(index.row()));
    return TPoint{(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2};
}

void TGridView::HeaderPress(int col, int row, TMouseButton button, Qt::KeyboardModifiers mods) {
    if (detached_) return;
    const TRect rc = grid_.CellRect(col, row);
    grid_.MouseDown(button, ShiftOf(mods), (rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
}

void TGridView::ClickAt(const QModelIndex& index, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool press) {
    if (!index.isValid() || detached_) return;
    const int c = model_->GridCol(index.column()), r = model_->GridRow(index.row());
    // The model's mouse-down in its own coordinates: the middle of the cell.
    if (press) {
        const TPoint at = CellMiddle(index);
        grid_.MouseDown(ButtonOf(button), ShiftOf(mods), at.X, at.Y);
    }
    grid_.SelectCell(c, r);
}

bool TGridView::eventFilter(QObject* watched, QEvent* e) {
    // The corner over the row headings is the heading of column 0 (the
    // "all columns" heading): a press there presses the header cell (0, 0),
    // a double click reaches the grid too.
    if (!detached_ && watched == corner_ && grid_.FixedCols > 0 && grid_.FixedRows > 0 &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        auto* m = static_cast<QMouseEvent*>(e);
        const TMouseButton b = m->button() == Qt::RightButton ? mbRight : mbLeft;
        HeaderPress(0, 0, b, m->modifiers());
        if (e->type() == QEvent::MouseButtonDblClick && b == mbLeft) grid_.DblClick();
        return true;
    }
    // A right press on a heading: the header cell's mouse-down (the heading
    // itself does nothing with it; the context menu comes after).
    if (e->type() != QEvent::MouseButtonPress || detached_) return QTableView::eventFilter(watched, e);
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::RightButton) return QTableView::eventFilter(watched, e);
    const QPoint at = m->position().toPoint();
    if (watched == horizontalHeader()->viewport()) {
        const int col = horizontalHeader()->logicalIndexAt(at);
        if (col >= 0) HeaderPress(model_->GridCol(col), 0, mbRight, m->modifiers());
    } else if (watched == verticalHeader()->viewport()) {
        const int row = verticalHeader()->logicalIndexAt(at);
        if (row >= 0) HeaderPress(0, model_->GridRow(row), mbRight, m->modifiers());
    }
    return QTableView::eventFilter(watched, e);
}

void TGridView::mousePressEvent(QMouseEvent* e) {
    if (detached_) return QTableView::mousePressEvent(e);
    const QModelIndex index = indexAt(e->position().toPoint());
    if (e->button() == Qt::RightButton) {
        // The right button selects nothing: the model hears the press (its
        // pop-up menu, say) and the current cell stays.
        setFocus(Qt::MouseFocusReason);
        if (index.isValid()) {
            const TPoint at = CellMiddle(index);
            grid_.MouseDown(mbRight, ShiftOf(e->modifiers()), at.X, at.Y);
        }
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
    ClickAt(index, e->button(), e->modifiers());
    Sync();
}

void TGridView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::RightButton) QTableView::mouseReleaseEvent(e);
    if (detached_) return;
    const QModelIndex index = indexAt(e->position().toPoint());
    if (!index.isValid()) return;
    const TPoint at = CellMiddle(index);
    grid_.MouseUp(ButtonOf(e->button()), ShiftOf(e->modifiers()), at.X, at.Y);
}

void TGridView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::RightButton)) QTableView::mouseMoveEvent(e);
    if (detached_) return;
    const QModelIndex index = indexAt(e->position().toPoint());
    if (!index.isValid()) return;
    const TPoint at = CellMiddle(index);
    grid_.MouseMove(ShiftOf(e->modifiers()) | ButtonsOf(e->buttons()), at.X, at.Y);
}

void TGridView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) return e->accept();
    QTableView::mouseDoubleClickEvent(e);
    if (detached_) return;
    const int row = grid_.Row, col = grid_.Col;
    grid_.DblClick();
    // A handler that moved the current cell (a step to the next line) took
    // the double click: the cell editor it opened goes, the cell unchanged.
    if (detached_ || (grid_.Row == row && grid_.Col == col) || state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = QApplication::focusWidget(); editor && viewport()->isAncestorOf(editor))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TGridView::keyPressEvent(QKeyEvent* e) {
    // The model heard the key already (the screen's input); what a handler
    // did to the current cell (a find) is shown first, so that only a move
    // the view itself makes (the arrow keys) is given back to the model.
    if (detached_) return QTableView::keyPressEvent(e);
    Sync();
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(e);
    QModelIndex cur = currentIndex();
    if (cur.isValid() && cur != before &&
        (model_->GridCol(cur.column()) != grid_.Col || model_->GridRow(cur.row()) != grid_.Row))
        grid_.SelectCell(model_->GridCol(cur.column()), model_->GridRow(cur.row()));
}

}  // namespace lw
