#include "views/auction_grid.h"

#include "core/setting_values.h"
#include "platform/ui/typed_box.h"
#include "views/auction_grid_model.h"
#include "views/auction_views.h"
#include "views/grid_cell_delegate.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>

namespace gavelry::views {

namespace {

core::GridSection section_of(ViewTable grid)
{
    return grid == ViewTable::seller ? core::GridSection::Seller : core::GridSection::Buyer;
}

int bulk_column_count(ViewTable grid)
{
    return grid == ViewTable::seller ? 3 : 2;
}

}

QStyleOptionHeader::SortIndicator SortHeader::arrow(int logical_index) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logical_index);
    return option.sortIndicator;
}

void SortHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logical_index) const
{
    QHeaderView::initStyleOptionForIndex(option, logical_index);
    if (option->sortIndicator == QStyleOptionHeader::SortUp)
        option->sortIndicator = QStyleOptionHeader::SortDown;
    else if (option->sortIndicator == QStyleOptionHeader::SortDown)
        option->sortIndicator = QStyleOptionHeader::SortUp;
}

AuctionGrid::AuctionGrid(AuctionViews& views, ViewTable grid, QWidget* parent)
    : QTableView(parent), views_(views), grid_(grid), model_(new AuctionGridModel(views, grid, this))
{
    setObjectName(grid == ViewTable::seller ? QStringLiteral("seller_grid") : QStringLiteral("buyer_grid"));
    setHorizontalHeader(new SortHeader(this));
    setModel(model_);
    auto* delegate = new GridCellDelegate(this);
    delegate->set_editor_made([this](QWidget* editor, const QModelIndex& index) { join_gate(editor, index); });
    delegate->set_keeps_editor([this](QWidget* editor, Qt::FocusReason reason) { return keeps_editor(editor, reason); });
    setItemDelegate(delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setWordWrap(false);

    // Rows of one height: the grid never measures rows it does not show.
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->hide();

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    show_sort();
    restore_column_widths();
    set_bulk_columns_visible(false);
    apply_row_colours(grid_row_colours(views_.context().settings));

    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { views_.header_click(grid_, column); });
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int new_width) { column_resize(column, new_width); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // A row that stays current (a box holds refused text) is shown again.
        if (!following_ && current.isValid() && !views_.move_to_row(grid_, current.row()))
            QMetaObject::invokeMethod(this, &AuctionGrid::follow_current_row, Qt::QueuedConnection);
    });
    connect(&views_, &AuctionViews::cell_value_refused, this, [this](ViewTable t) {
        if (t == grid_)
            refused_now_ = true;
    });
    connect(model_, &QAbstractItemModel::modelReset, this, &AuctionGrid::follow_current_row);
    connect(&views_, &AuctionViews::current_row_changed, this, [this](ViewTable t) {
        if (t == grid_)
            follow_current_row();
    });
    // The order is shared by both grids and reset by a layout switch, so the
    // arrow follows every query of this grid's rows, not only its own clicks.
    connect(&views_, &AuctionViews::view_refreshed, this, [this](ViewTable t) {
        if (t == grid_)
            show_sort();
    });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &AuctionGrid::scrolled_by_user);
    // The hourglass over the grid while a move waits for the count; the window answers meanwhile.
    connect(&views_, &AuctionViews::end_waiting, this, [this](ViewTable t, bool waits) {
        if (t != grid_)
            return;
        if (!waits)
            end_waits_.reset();
        else if (!end_waits_)
            end_waits_.emplace();
    });
    connect(&views_, &AuctionViews::asked_end_reached, this, [this](ViewTable t, bool bottom) {
        if (t != grid_)
            return;
        if (bottom) {
            scrollToBottom();
            return;
        }
        follow_current_row();
        scrollTo(currentIndex());
    });
    connect(&views_, &AuctionViews::sorted, this, [this](ViewTable t, int column) {
        if (t == grid_)
            sorted(column);
    });
    connect(&views_, &AuctionViews::grid_busy, this, [this](ViewTable t, bool busy) {
        if (t != grid_)
            return;
        // Not repainted half-way while the view is rebuilt.
        setEnabled(!busy);
        setUpdatesEnabled(!busy);
    });
    follow_current_row();
}

void AuctionGrid::commitData(QWidget* editor)
{
    refused_now_ = false;
    QTableView::commitData(editor);
}

void AuctionGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (open_editor_ && open_editor_->isVisible() && editor_refusal(open_editor_)) {
        viewport()->update();
        return;
    }
    QTableView::currentChanged(current, previous);
}

void AuctionGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (refused_now_ && editor) {
        refused_now_ = false;
        held_editor_ = editor;
        editor->setFocus();
        // After its box, what is typed next replaces the refused text whole.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        return;
    }
    held_editor_ = nullptr;
    QTableView::closeEditor(editor, hint);
}

bool AuctionGrid::editor_held()
{
    if (!held_editor_ || !held_editor_->isVisible())
        return false;
    held_editor_->setFocus();
    return true;
}

std::optional<QString> AuctionGrid::editor_refusal(const QLineEdit* editor)
{
    // Text the program put there is the program's own; only typing is refused.
    const QModelIndex index = editor ? indexAt(editor->geometry().center()) : QModelIndex();
    if (!editor || !editor->isModified() || !index.isValid())
        return std::nullopt;
    const auto refusal = views_.cell_refused(grid_, index.row(), index.column(), editor->text());
    return refusal ? std::optional<QString>(refusal->text) : std::nullopt;
}

void AuctionGrid::join_gate(QWidget* editor, const QModelIndex& index)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    const auto columns = grid_columns(grid_);
    if (!line || index.column() >= int(columns.size()))
        return;
    const GridColumn& column = columns[size_t(index.column())];
    line->setObjectName(objectName() + QStringLiteral("_cell"));
    open_editor_ = line;
    const QPointer<QLineEdit> edit(line);
    core::TypedKind kind = core::TypedKind::number;
    if (column.format == ColumnFormat::item_number)
        kind = core::TypedKind::item_number;
    else if (column.format == ColumnFormat::date)
        kind = core::TypedKind::date;
    core::TypedBoxes::Box box = ui::typed_box(*line, QString::fromLatin1(column.caption),
                                              AuctionViews::cell_refusal_title(column), kind,
                                              [this, edit] { return editor_refusal(edit).has_value(); });
    box.says = [this, edit] { return editor_refusal(edit).value_or(QString()); };
    // Quit names it as an amount where the column holds one.
    if (column.format == ColumnFormat::currency)
        box.beyond = box.says;
    ui::keep_with(*line, views_.context().typed_boxes.add(std::move(box)));
}

bool AuctionGrid::keeps_editor(QWidget* editor, Qt::FocusReason reason)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return false;
    // A menu, a popup or another window taking the keyboard is no leaving.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || reason == Qt::MenuBarFocusReason)
        return true;
    if (!editor_refusal(line))
        return false;
    // Left holding refused text by the user: named once the move has ended,
    // the keyboard then back in the editor. Taken by code: kept, unnamed.
    if (ui::users_move(reason, *line))
        views_.context().typed_boxes.tell_left(ui::typed_box_name(*line));
    return true;
}

void AuctionGrid::mousePressEvent(QMouseEvent* event)
{
    views_.drop_asked_end(grid_);
    if (!editor_held())
        QTableView::mousePressEvent(event);
}

void AuctionGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (!editor_held())
        QTableView::mouseReleaseEvent(event);
}

void AuctionGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!editor_held())
        QTableView::mouseDoubleClickEvent(event);
}

void AuctionGrid::keyPressEvent(QKeyEvent* event)
{
    if (!editor_held())
        QTableView::keyPressEvent(event);
}

QModelIndex AuctionGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const int column = currentIndex().isValid() ? currentIndex().column() : bulk_column_count(grid_);
    if (action == MovePageDown && currentIndex().isValid()) {
        // Rows of one height: a page is as many as the viewport shows.
        const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
        if (const auto row = views_.page_down(grid_, currentIndex().row(), page))
            return *row < 0 ? QModelIndex() : model_->index(int(*row), column);
    }
    views_.drop_asked_end(grid_);
    if (action != MoveHome && action != MoveEnd)
        return QTableView::moveCursor(action, modifiers);
    const int rows = model_->rowCount();
    if (rows == 0)
        return {};
    // Until the view is counted its last row is not yet known: the grid
    // goes there once it is, unless the user moves elsewhere meanwhile.
    if (action == MoveEnd)
        views_.ask_for_end(grid_, EndBeforeCount::Asked::last_row);
    return model_->index(action == MoveHome ? 0 : rows - 1, column);
}

void AuctionGrid::scrolled_by_user(int action)
{
    if (action == QAbstractSlider::SliderNoAction)
        return;
    const QScrollBar& bar = *verticalScrollBar();
    // Dragged (or stepped) to the bottom of the first screen: the bottom of the view is meant.
    if (bar.sliderPosition() >= bar.maximum() && views_.count_following(grid_)) {
        views_.ask_for_end(grid_, EndBeforeCount::Asked::bottom);
        return;
    }
    if (views_.end_waits(grid_))
        views_.drop_asked_end(grid_);
}

void AuctionGrid::restore_column_widths()
{
    QScopedValueRollback guard(sizing_columns_, true);
    const auto columns = grid_columns(grid_);
    const double dpi = logicalDpiX();
    const core::SettingsStore& settings = views_.context().settings;
    // The widest date the grid shows, in this region's form.
    const QString widest_date = cell_text(ColumnFormat::date, QStringLiteral("2026-12-28 20:08:08"), views_.context().locale);
    // And a seven-figure price with its sign and cents.
    const QString widest_price = cell_text(ColumnFormat::currency, qint64(99999999900), views_.context().locale);
    const int cell_margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    for (int i = 0; i < int(columns.size()); ++i) {
        int width = int(columns[size_t(i)].width * dpi / 96.0);
        // A designed date column grows where the font needs it for a whole date and time.
        if (columns[size_t(i)].format == ColumnFormat::date)
            width = std::max(width, fontMetrics().horizontalAdvance(widest_date) + cell_margins);
        if (columns[size_t(i)].format == ColumnFormat::currency)
            width = std::max(width, fontMetrics().horizontalAdvance(widest_price) + cell_margins);
        if (const auto twips = core::grid_column_width(settings, section_of(grid_), i, views_.context().locale)) {
            const int stored = core::twips_to_pixels(*twips, dpi);
            // A width the grid cannot show keeps the designed one.
            if (stored > 0)
                width = stored;
        }
        horizontalHeader()->resizeSection(i, width);
    }
}

void AuctionGrid::apply_row_colours(const GridRowColours& colours)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colours.even);
    p.setColor(QPalette::AlternateBase, colours.odd);
    setPalette(p);
    setAlternatingRowColors(true);
}

void AuctionGrid::set_bulk_columns_visible(bool visible)
{
    QScopedValueRollback guard(sizing_columns_, true);
    for (int i = 0; i < bulk_column_count(grid_); ++i)
        setColumnHidden(i, !visible);
    model_->set_editable_columns(visible ? bulk_column_count(grid_) : -1);
}

void AuctionGrid::column_resize(int column, int new_width)
{
    if (sizing_columns_ || new_width <= 0)
        return;
    core::set_grid_column_width(views_.context().settings, section_of(grid_), column,
                                core::pixels_to_twips(new_width, logicalDpiX()));
}

void AuctionGrid::follow_current_row()
{
    QScopedValueRollback guard(following_, true);
    const qint64 row = views_.data_control(grid_).current_index();
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    const int column = currentIndex().isValid() ? currentIndex().column() : bulk_column_count(grid_);
    selectionModel()->setCurrentIndex(model_->index(int(row), column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void AuctionGrid::show_sort()
{
    QHeaderView* header = horizontalHeader();
    const auto sorted = sorted_column(grid_, views_.order_clause());
    header->setSortIndicatorShown(sorted.has_value());
    if (sorted)
        header->setSortIndicator(sorted->column, sorted->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void AuctionGrid::sorted(int column)
{
    // The clicked column stays current and in view.
    QScopedValueRollback guard(following_, true);
    const qint64 row = views_.data_control(grid_).current_index();
    if (row >= 0 && row < model_->rowCount()) {
        const QModelIndex at = model_->index(int(row), column);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(at);
    }
}

}
