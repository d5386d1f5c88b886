/*
 * Places rows by arithmetic: a row's place is its distance from the top row times one shared
 * height, so no position is stored per row. The vertical bar's value is the top row, and rowAtY
 * turns a viewport height back into a row number for painting, hit-testing and selection. The
 * state kept between calls is rowHeight_, measured once, and widest_, which only grows until
 * remeasure clears it. Inserted rows are measured first, then updateGeometries sets the bar ranges
 * from the result, and last the rows in view are shifted or repainted.
 */
#include "core/widgets/row_list_view.h"

#include <QCursor>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace kov {

RowListView::RowListView(QWidget* parent) : QAbstractItemView(parent)
{
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    // The row arithmetic rests on this mode: the vertical bar's value is used as a row number, the
    // horizontal one's as pixels.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
}

void RowListView::setModel(QAbstractItemModel* model)
{
    // Without this, a former model that lives on would still adjust the bars of a view that no
    // longer shows it.
    disconnect(rowsRemoved_);
    QAbstractItemView::setModel(model);
    // The signal comes after the removal, so rows() already gives the smaller number the scroll
    // range needs.
    if (model)
        rowsRemoved_ = connect(model, &QAbstractItemModel::rowsRemoved, this,
                               [this](const QModelIndex& parent, int first, int last) {
                                   if (parent != rootIndex())
                                       return;
                                   updateGeometries();
                                   // A negative count means rows moved up: removing rows 5 to 7
                                   // gives 5 - 7 - 1 = -3, which showRowsMoved answers with a
                                   // repaint from row 5 down.
                                   showRowsMoved(first, first - last - 1);
                               });
    remeasure();
    updateGeometries();
}

int RowListView::rows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Measures on first use and keeps the result; remeasure sets it back to 0 to force a new
// measurement. The result is used as a divisor, which is why an empty first row still counts as a
// line of text.
int RowListView::rowHeight() const
{
    if (rowHeight_ > 0)
        return rowHeight_;
    if (rows() == 0)
        return fontMetrics().height(); // nothing to place yet: not kept
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = model()->index(0, 0, rootIndex());
    // At least a line of the font, should the first row be empty.
    rowHeight_ =
        std::max(fontMetrics().height(), itemDelegateForIndex(first)->sizeHint(option, first).height());
    return rowHeight_;
}

int RowListView::topRow() const
{
    return verticalScrollBar()->value();
}

int RowListView::wholeRowsInView() const
{
    return std::max(1, viewport()->height() / rowHeight());
}

int RowListView::rowAtY(int y) const
{
    const int h = rowHeight();
    // Division rounds toward zero, so heights above the viewport need the second form to round
    // down. With h = 20, y = -1 gives -20 / 20 = -1, the row above the top one, where plain y / h
    // would give 0; y = -21 gives -2.
    return topRow() + (y >= 0 ? y / h : (y - h + 1) / h);
}

int RowListView::contentWidth() const
{
    // A row reaches at least across the viewport, so a click to the right of a short text still
    // hits it.
    return std::max(widest_, viewport()->width());
}

// Asks the delegate for a size hint per row from first to last, both included, so the cost follows
// the number of rows passed in. It never narrows the content, even when the widest row goes or
// gets shorter.
void RowListView::measure(int first, int last)
{
    if (!model())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        widest_ = std::max(widest_, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
}

void RowListView::remeasure()
{
    rowHeight_ = 0;
    widest_ = 0;
    // This goes through the whole list, unlike an insert, which measures just the new rows. An
    // empty list gives last = -1 and the loop does not run.
    measure(0, rows() - 1);
}

void RowListView::reset()
{
    QAbstractItemView::reset();
    remeasure();
    updateGeometries();
    viewport()->update();
}

QRect RowListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.model() != model())
        return {};
    const int h = rowHeight();
    // Rows out of view get a rectangle outside the viewport, not an empty one. With top row 10 and
    // height 20, row 12 lies at y = 40 and row 9 at y = -20.
    return {-horizontalOffset(), (index.row() - topRow()) * h, contentWidth(), h};
}

QModelIndex RowListView::indexAt(const QPoint& point) const
{
    const int row = rowAtY(point.y());
    const int x = point.x() + horizontalOffset();
    if (row < 0 || row >= rows() || x < 0 || x >= contentWidth())
        return {};
    return model()->index(row, 0, rootIndex());
}

void RowListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    const int row = index.row();
    const int top = topRow();
    const int whole = wholeRowsInView();
    int value = top;
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            value = row;
        else if (row >= top + whole)
            value = row - whole + 1;
        break;
    case PositionAtTop:
        value = row;
        break;
    case PositionAtBottom:
        value = row - whole + 1;
        break;
    case PositionAtCenter:
        value = row - whole / 2;
        break;
    }
    verticalScrollBar()->setValue(value); // the bar keeps it in its range
}

QModelIndex RowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int n = rows();
    if (n == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row yet, whichever key is pressed starts at the first row.
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= wholeRowsInView();
        break;
    case MovePageDown:
        row += wholeRowsInView();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = n - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    // Steps past either end stop there instead of wrapping round; a page down from row 95 of 100
    // lands on row 99.
    return model()->index(std::clamp(row, 0, n - 1), 0, rootIndex());
}

int RowListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int RowListView::verticalOffset() const
{
    // The bar counts rows, but this offset is in pixels, as the horizontal one is.
    return topRow() * rowHeight();
}

bool RowListView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void RowListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect r = rect.normalized();
    const int first = std::max(0, rowAtY(r.top()));
    const int last = std::min(rows() - 1, rowAtY(r.bottom()));
    const int hOffset = horizontalOffset();
    QItemSelection selection;
    // A rectangle that lies wholly beside or below the rows leaves the selection empty. It is
    // still passed on with the command, so a clearing command takes effect on a click into the
    // free space.
    if (first <= last && r.right() + hOffset >= 0 && r.left() + hOffset < contentWidth())
        selection.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion RowListView::visualRegionForSelection(const QItemSelection& selection) const
{
    const int h = rowHeight();
    const int top = topRow();
    const int bottom = top + viewport()->height() / h; // the last row, partly in view
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        // Ranges are cut to the rows in view, so the region stays small however long the selection
        // is.
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first <= last)
            region += QRect(-horizontalOffset(), (first - top) * h, contentWidth(), (last - first + 1) * h);
    }
    return region;
}

void RowListView::updateGeometries()
{
    const int whole = wholeRowsInView();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(whole);
    // The last value puts the final row at the bottom: 100 rows with 12 whole ones in view give 0
    // to 88. A list that fits gets 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, rows() - whole));
    const int width = viewport()->width();
    horizontalScrollBar()->setSingleStep(std::max(1, rowHeight()));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setRange(0, std::max(0, widest_ - width));
    QAbstractItemView::updateGeometries();
}

void RowListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    const int widest = widest_;
    // Must come before updateGeometries, whose horizontal range is taken from widest_.
    measure(start, end);
    updateGeometries();
    if (widest_ != widest)
        viewport()->update(); // every row is wider
    else
        showRowsMoved(start, end - start + 1);
}

void RowListView::showRowsMoved(int first, int count)
{
    const int h = rowHeight();
    const int top = topRow();
    const int height = viewport()->height();
    // What moves on screen: the rows in view from `first` on (all of them
    // when `first` lies above the view).
    const int y = std::max(0, (first - top) * h);
    if (y >= height)
        return;
    const QRect moving(0, y, viewport()->width(), height - y);
    // Alternating colours follow the row numbers: moved rows change colour.
    if (count > 0 && count * h < moving.height() && !(alternatingRowColors() && count % 2 != 0)) {
        // Areas still waiting to be painted move along with the pixels; otherwise the old places
        // would be painted and the shifted stale ones left. One row of height 20 put above the
        // view shifts it by 20 pixels and exposes a strip of that height.
        scrollDirtyRegion(0, count * h);
        viewport()->scroll(0, count * h, moving);
    } else {
        viewport()->update(moving);
    }
}

void RowListView::scrollContentsBy(int dx, int dy)
{
    // The vertical bar counts rows.
    dy *= rowHeight();
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

void RowListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles)
{
    if (topLeft.parent() == rootIndex()) {
        const int before = widest_;
        // Measured before the base class handles the change, so the bars already fit a longer
        // text.
        measure(topLeft.row(), bottomRight.row());
        if (widest_ != before)
            updateGeometries();
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void RowListView::paintEvent(QPaintEvent* event)
{
    const int n = rows();
    if (n == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // One option serves all rows, so its state is set back to this for each row; otherwise
    // selection or focus would carry over to the next.
    const QStyle::State state = option.state;
    const bool enabled = state.testFlag(QStyle::State_Enabled);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // A paint event carries no mouse position, so the row under the pointer is looked up from the
    // cursor.
    const QModelIndex hover =
        viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
    const QRect area = event->rect();
    // Just the rows touched by the area to paint are drawn: with top row 10 and height 20, an area
    // from y = 40 to 79 draws rows 12 and 13.
    const int first = std::max(0, rowAtY(area.top()));
    const int last = std::min(n - 1, rowAtY(area.bottom()));
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        // In an enabled view a single row can still be greyed by its model flags; in a disabled
        // view the rows keep the disabled state.
        if (enabled) {
            const bool itemEnabled = model()->flags(index).testFlag(Qt::ItemIsEnabled);
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        option.features.setFlag(QStyleOptionViewItem::Alternate, alternatingRowColors() && row % 2 == 1);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void RowListView::changeEvent(QEvent* event)
{
    QAbstractItemView::changeEvent(event);
    // Both changes can alter the delegate's size hints, which makes the kept height and width
    // stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        remeasure();
        updateGeometries();
    }
}

} // namespace kov
