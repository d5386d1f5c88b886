#pragma once
// A list view for long lists of one-line rows of one height, such as the
// guide protocol or the camera window's messages: placing, painting, hit-testing and scrolling look only at
// the rows in view, so a row put on top costs the same with a hundred rows as
// with thirty thousand. (A QListView lays out every row on each insert.)
//
// It looks and behaves as a plain list box: the rows painted by the item
// delegate in the view's font, single selection, a vertical scroll bar that
// counts rows and a horizontal one in pixels for rows wider than the view.
// Rows put on top while the user looks at older ones keep the scroll bar
// where it is, as a list box does.
#include <QAbstractItemView>

namespace kov {

class RowListView : public QAbstractItemView {
public:
    explicit RowListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;

    // The height of every row, in pixels: that of the first row's size hint.
    int rowHeight() const;
    // The first row in view.
    int topRow() const;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int rows() const;
    // Rows that fit wholly in the viewport (at least one).
    int wholeRowsInView() const;
    // The row at a height in the viewport; may lie outside the rows.
    int rowAtY(int y) const;
    int contentWidth() const;
    // Rows from `first` on moved down (count > 0) or up: the rows in view
    // that only moved are shifted on screen, and just the ones new there are
    // painted.
    void showRowsMoved(int first, int count);
    // Widens the content for these rows' texts.
    void measure(int first, int last);
    // Row height and width measured anew (font or style changed, rows reset).
    void remeasure();

    QMetaObject::Connection rowsRemoved_;
    mutable int rowHeight_ = 0; // 0: not yet measured
    int widest_ = 0;            // the widest row's width since the last reset
};

} // namespace kov
