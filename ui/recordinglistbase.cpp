#include "recordinglistbase.h"

#include <algorithm>

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>

#include "doubleclickstyle.h"
#include "recordinglistmodel.h"

namespace tavrel {

namespace {

constexpr int kRowImageSize = 24;

const QColor kGridColor(68, 68, 72);
const QColor kHeaderColor(54, 54, 58);
const QColor kSelectionColor(60, 82, 110);

// Draws each cell with its grid lines, and the current row in its own
// colours. The current row keeps them when it is also selected: which
// recording plays matters more than which row was clicked last.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(kGridColor);
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(RecordingListModel::CurrentRole).toBool()) {
            option->state &= ~QStyle::State_Selected;
            option->backgroundBrush = RecordingListBase::kCurrentColor;
            option->palette.setColor(QPalette::Text, RecordingListBase::kCurrentTextColor);
        }
    }
};

// The platform style draws tick boxes from the window's colours, which on
// the dark lists leaves them nearly invisible: these are drawn light on dark.
// Rows are activated by a double click or Enter only.
class TickBoxStyle : public DoubleClickStyle {
public:
    explicit TickBoxStyle(QObject* owner) : DoubleClickStyle(owner) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorItemViewItemCheck) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const int side = std::min({option->rect.width(), option->rect.height(), 14});
        QRectF box(0, 0, side - 1, side - 1);
        box.moveCenter(QRectF(option->rect).center());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(kTickFrameColor, 1));
        painter->setBrush(kTickFillColor);
        painter->drawRoundedRect(box, 2, 2);
        if (option->state & State_On) {
            painter->setPen(QPen(kTickMarkColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF mark[] = {
                {box.left() + box.width() * 0.22, box.top() + box.height() * 0.52},
                {box.left() + box.width() * 0.42, box.top() + box.height() * 0.74},
                {box.left() + box.width() * 0.78, box.top() + box.height() * 0.28},
            };
            painter->drawPolyline(mark, 3);
        }
        painter->restore();
    }

private:
    static inline const QColor kTickFrameColor{176, 176, 184};
    static inline const QColor kTickFillColor{24, 24, 26};
    static inline const QColor kTickMarkColor{236, 236, 240};
};

bool IsDigit(QChar character) {
    return character >= u'0' && character <= u'9';
}

}  // namespace

RecordingListBase::RecordingListBase(QWidget* parent) : QTreeView(parent) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, kBaseColor);
    palette.setColor(QPalette::AlternateBase, kBaseColor);
    palette.setColor(QPalette::Text, kTextColor);
    palette.setColor(QPalette::Window, kHeaderColor);
    palette.setColor(QPalette::WindowText, kTextColor);
    palette.setColor(QPalette::Button, kHeaderColor);
    palette.setColor(QPalette::ButtonText, kTextColor);
    palette.setColor(QPalette::Highlight, kSelectionColor);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(palette);
    setStyle(new TickBoxStyle(this));
    // The view's own activation: a double click on a row, or Enter on the
    // current one. A double click on a tick box only ticks.
    connect(this, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { Activate(index.row()); });
}

void RecordingListBase::ShowModel(RecordingListModel* model) {
    // A report: one level of rows under column titles, no sorting, no editing.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setItemDelegate(new GridDelegate(this));
    setIconSize(QSize(kRowImageSize, kRowImageSize));

    m_model = model;
    setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &RecordingListBase::FitColumns);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &RecordingListBase::FitColumns);
    connect(model, &RecordingListModel::currentRowToBeShown, this, &RecordingListBase::ScrollToRow);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column) {
        if (!m_fitting) {
            m_userSizedColumns.insert(column);
        }
    });
    FitColumns();
}

void RecordingListBase::ReloadColumnTitles() {
    if (m_model != nullptr) {
        m_model->ReloadColumnTitles();
    }
}

void RecordingListBase::FitColumns() {
    m_fitting = true;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (m_userSizedColumns.count(column) == 0) {
            header()->resizeSection(column, FittingWidth(column));
        }
    }
    m_fitting = false;
}

int RecordingListBase::FittingWidth(int column) const {
    // Most texts of a column differ only in their digits: each shape (digits
    // as 0) is measured once, with the font's widest digit in every place,
    // which no text of that shape outgrows. Thousands of rows cost a few
    // measurements.
    const QFontMetrics metrics(font());
    QChar widestDigit = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widestDigit)) {
            widestDigit = QChar(digit);
        }
    }
    QSet<QString> shapes;
    int sampleRow = -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QString shape = m_model->CellText(row, column);
        for (QChar& character : shape) {
            if (IsDigit(character)) {
                character = widestDigit;
            }
        }
        shapes.insert(shape);
        sampleRow = row;
    }
    int textWidth = 0;
    for (const QString& shape : shapes) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(shape));
    }
    int cellWidth = 0;
    if (sampleRow >= 0) {
        // What a cell adds to its text: margins, and the tick and picture of
        // the first column.
        const QModelIndex sample = m_model->index(sampleRow, column);
        const int padding = sizeHintForIndex(sample).width() -
                            metrics.horizontalAdvance(m_model->CellText(sampleRow, column));
        cellWidth = textWidth + padding;
    }
    return std::max(cellWidth, header()->sectionSizeHint(column));
}

void RecordingListBase::ScrollToRow(int row) {
    // Only up or down: the columns stay where the user scrolled them.
    const int sideways = horizontalScrollBar()->value();
    scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(sideways);
}

void RecordingListBase::mouseDoubleClickEvent(QMouseEvent* event) {
    // The tree view would play a row on a double click of any button: only
    // the left one plays, the others press as a single click would.
    if (event->button() == Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
    } else {
        QTreeView::mousePressEvent(event);
    }
}

}  // namespace tavrel
