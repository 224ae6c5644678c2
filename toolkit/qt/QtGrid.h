// A string grid on the screen: a Qt table view over the grid model. The
// grid's fixed first row and column are the view's headers; cells are read
// from the model when painted, so large grids cost only what is visible.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "toolkit/windows/Arrangement.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/qt/QtKeys.h"

namespace lw {

class TGridModel : public QAbstractTableModel {
public:
    TGridModel(TStringGrid& grid, TCellLookFn look, QObject* parent);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // A cell's text as painted: no more than a line as wide as the column
    // can show (a megabyte in one cell costs what a line costs); the edit
    // role keeps the whole text.
    static QString Shown(const std::string& text, int width);

    // Grid coordinates of a view cell and back.
    int GridCol(int viewCol) const { return viewCol + fixedCols_; }
    int GridRow(int viewRow) const { return viewRow + fixedRows_; }
    // Whether the look of a view cell paints it as the current cell itself.
    bool LookOwnsCurrent(const QModelIndex& index) const;
    // Brings the shape up to date; true when it changed (the view was reset).
    bool SyncShape();
    // The grid is about to go: the model shows nothing from now on.
    void Detach();

private:
    TStringGrid& grid_;
    TCellLookFn look_;
    bool detached_ = false;
    int rows_ = 0, cols_ = 0, fixedRows_ = 0, fixedCols_ = 0;
};

class TGridView : public QTableView {
public:
    TGridView(TStringGrid& grid, TCellLookFn look, QWidget* parent);
    // Model to screen: shape, widths, current cell, repaint.
    void Sync();
    TGridModel* Model() const { return model_; }
    // A point in the model's pixels (as its mouse events give them) on the
    // screen: in the cell it falls in, where the view shows that cell.
    QPoint MapToGlobal(TPoint p) const;
    void Detach();
    // A cell editor is open.
    bool Editing() const { return state() == EditingState; }
    // The pixels a cell's text takes as the view draws it.
    int ShownTextWidth(int col, int row) const;
    // At least its headings and four rows (or those set) in sight, with its bar.
    QSize minimumSizeHint() const override;
    void SetLeastRows(int rows);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Row heights and column widths from the model, where they changed
    // since they were last applied (or the user sized a column).
    void SyncSizes(bool reset);
    void ApplyWidth(int viewCol);
    // A click on a cell: the model's mouse-down (unless press is false), then
    // its cell selection.
    void ClickAt(const QModelIndex& index, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool press = true);
    // A press on a heading: the model's mouse-down on the header cell.
    void HeaderPress(int col, int row, TMouseButton button, Qt::KeyboardModifiers mods);
    // The middle of a view cell in the model's pixels.
    TPoint CellMiddle(const QModelIndex& index) const;
    TStringGrid& grid_;
    TGridModel* model_;
    int defaultRowHeight_ = -1;
    int leastRows_ = 4;
    int defaultColWidth_ = -1;
    int fixedWidth_ = -1;
    // The model's width of each view column when it was last applied (or
    // set by the user's drag); -1 for not yet.
    std::vector<int> widths_;
    bool sizing_ = false;  // the screen sizes the sections (not the user)
    bool detached_ = false;
    QWidget* corner_ = nullptr;  // the button over the row headings: column 0's heading
};

}  // namespace lw
