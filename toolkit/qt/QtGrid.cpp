#include "toolkit/qt/QtGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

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
        case Qt::DisplayRole:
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

QVariant TGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || detached_) return {};
    const TStringGrid& g = grid_;
    if (o == Qt::Horizontal) return fixedRows_ ? Q(g.Cells(GridCol(section), 0)) : QVariant(section + 1);
    return fixedCols_ ? Q(g.Cells(0, GridRow(section))) : QVariant(section + 1);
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

TGridView::TGridView(TStringGrid& grid, TCellLookFn look, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new TGridModel(grid, std::move(look), this)) {
    setModel(model_);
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
    // A click on a column's heading presses its header cell (row 0) and
    // selects its first cell; a row's heading presses its header cell
    // (column 0). Double clicks on headings reach the grid too.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        HeaderPress(model_->GridCol(col), 0);
        ClickAt(model_->index(0, col), Qt::LeftButton, Qt::NoModifier, false);
    });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int row) { HeaderPress(0, model_->GridRow(row)); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int col) {
        HeaderPress(model_->GridCol(col), 0);
        if (!detached_) grid_.DblClick();
    });
    ApplySizes();
}

void TGridView::ApplySizes() {
    const int h = std::max(16, std::min(grid_.DefaultRowHeight, 40));
    verticalHeader()->setDefaultSectionSize(h);
    verticalHeader()->setMinimumSectionSize(12);
    defaultRowHeight_ = grid_.DefaultRowHeight;
    horizontalHeader()->setDefaultSectionSize(std::max(20, grid_.DefaultColWidth));
    // Widths set on the model's columns (a page's "auto size"); only the
    // first ones, since preview grids have a thousand columns.
    const int n = std::min(model_->columnCount(), 200);
    for (int c = 0; c < n; ++c) {
        int w = grid_.ColWidths(model_->GridCol(c));
        if (w > 0 && w != grid_.DefaultColWidth) setColumnWidth(c, std::min(w, 400));
    }
    if (grid_.FixedCols > 0) verticalHeader()->setMinimumWidth(std::min(grid_.ColWidths(0), 80));
}

void TGridView::Detach() {
    detached_ = true;
    model_->Detach();
}

void TGridView::Sync() {
    if (detached_) return;
    bool reset = model_->SyncShape();
    if (reset || defaultRowHeight_ != grid_.DefaultRowHeight) ApplySizes();
    QModelIndex cur = currentIndex();
    const int vr = grid_.Row - model_->GridRow(0), vc = grid_.Col - model_->GridCol(0);
    if (vr >= 0 && vc >= 0 && vr < model_->rowCount() && vc < model_->columnCount() &&
        (!cur.isValid() || cur.row() != vr || cur.column() != vc) && state() != QAbstractItemView::EditingState) {
        QSignalBlocker b(selectionModel());
        selectionModel()->setCurrentIndex(model_->index(vr, vc), QItemSelectionModel::ClearAndSelect);
    }
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void TGridView::HeaderPress(int col, int row) {
    if (detached_ || !grid_.OnMouseDown) return;
    const Qt::MouseButtons buttons = QApplication::mouseButtons();
    const TMouseButton b = buttons & Qt::RightButton ? mbRight : buttons & Qt::MiddleButton ? mbMiddle : mbLeft;
    const TRect rc = grid_.CellRect(col, row);
    grid_.OnMouseDown(&grid_, b, ShiftOf(QApplication::keyboardModifiers()), (rc.Left + rc.Right) / 2,
                      (rc.Top + rc.Bottom) / 2);
}

void TGridView::ClickAt(const QModelIndex& index, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool press) {
    if (!index.isValid() || detached_) return;
    const int c = model_->GridCol(index.column()), r = model_->GridRow(index.row());
    // The model's mouse-down in its own coordinates: the middle of the cell.
    if (press && grid_.OnMouseDown) {
        TRect rc = grid_.CellRect(c, r);
        TMouseButton b = button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
        grid_.OnMouseDown(&grid_, b, ShiftOf(mods), (rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    }
    grid_.SelectCell(c, r);
}

void TGridView::mousePressEvent(QMouseEvent* e) {
    QTableView::mousePressEvent(e);
    ClickAt(indexAt(e->position().toPoint()), e->button(), e->modifiers());
    Sync();
}

void TGridView::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    if (!detached_) grid_.DblClick();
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
