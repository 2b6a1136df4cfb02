#include "viewer/ShapeDataPanel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace viewer {

namespace {

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QTableWidget* rowTable(const char* name, const QStringList& headers, int stretched, QWidget* parent)
{
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    // The table is as wide as the panel and as tall as its rows: the panel
    // scrolls, never the table.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One column takes the room the others leave; the others fit their text.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(stretched, QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    return table;
}

// One line per cell: a value of several lines shows its first and "…";
// the tool tip shows the whole of it, also where the column cuts it.
QTableWidgetItem* cellItem(const std::string& text)
{
    const QString whole = qText(text);
    const bool lines = whole.contains(QLatin1Char('\n'));
    auto* item = new QTableWidgetItem(lines ? whole.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(" …") : whole);
    item->setToolTip(whole);
    return item;
}

void fill(QTableWidget& table, const std::vector<std::vector<std::string>>& rows)
{
    table.setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            table.setItem(row, column, cellItem(cells[static_cast<std::size_t>(column)]));
        }
    }
    int height = table.horizontalHeader()->height() + 2 * table.frameWidth();
    for (int row = 0; row < table.rowCount(); ++row) {
        height += table.rowHeight(row);
    }
    table.setFixedHeight(height);
}

std::vector<std::vector<std::string>> rowsOf(const std::vector<ShapeRow>& rows)
{
    std::vector<std::vector<std::string>> cells;
    for (const ShapeRow& row : rows) {
        cells.push_back({row.label, row.value});
    }
    return cells;
}

// The key column: "PK", "FK Orders.Id", "PK, FK Orders.Id".
std::string keyOf(const TFieldType& field)
{
    std::string key = KeyKindText(field.KeyKind);
    if (!field.RefTable.empty() || !field.RefField.empty()) {
        key += (key.empty() ? "" : " ") + field.RefTable + "." + field.RefField;
    }
    return key;
}

} // namespace

ShapeDataPanel::ShapeDataPanel(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("shapeData"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(caption(QStringLiteral("Данные фигуры"), content));
    lblNOTHING = new QLabel(QStringLiteral("Ничего не выделено"), content);
    lblNOTHING->setObjectName(QStringLiteral("lblNOTHING"));
    layout->addWidget(lblNOTHING);
    lblCOUNT = valueLabel("lblCOUNT", content);
    layout->addWidget(lblCOUNT);
    shapeBox_ = createShapeBox();
    layout->addWidget(shapeBox_);
    gbTABLE = createTableBox();
    layout->addWidget(gbTABLE);
    layout->addStretch(1);
    setWidget(content);
    Show(std::nullopt, 0);
}

QWidget* ShapeDataPanel::createShapeBox()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout();
    lblID = valueLabel("lblID", box);
    lblNAME = valueLabel("lblNAME", box);
    lblMASTER = valueLabel("lblMASTER", box);
    lblTEXT = valueLabel("lblTEXT", box);
    form->addRow(QStringLiteral("ID:"), lblID);
    form->addRow(QStringLiteral("Имя:"), lblNAME);
    form->addRow(QStringLiteral("Образец:"), lblMASTER);
    form->addRow(QStringLiteral("Текст:"), lblTEXT);
    layout->addLayout(form);
    propsCaption_ = caption(QStringLiteral("Свойства"), box);
    layout->addWidget(propsCaption_);
    tblPROPS = rowTable("tblPROPS", {QStringLiteral("Свойство"), QStringLiteral("Значение")}, 1, box);
    layout->addWidget(tblPROPS);
    userCaption_ = caption(QStringLiteral("Пользовательские ячейки"), box);
    layout->addWidget(userCaption_);
    tblUSER = rowTable("tblUSER", {QStringLiteral("Ячейка"), QStringLiteral("Значение")}, 1, box);
    layout->addWidget(tblUSER);
    return box;
}

QGroupBox* ShapeDataPanel::createTableBox()
{
    auto* box = new QGroupBox(QStringLiteral("Таблица базы данных"), this);
    box->setObjectName(QStringLiteral("gbTABLE"));
    auto* layout = new QVBoxLayout(box);
    auto* form = new QFormLayout();
    lblTABLE = valueLabel("lblTABLE", box);
    lblTABLEDESC = valueLabel("lblTABLEDESC", box);
    form->addRow(QStringLiteral("Имя:"), lblTABLE);
    form->addRow(QStringLiteral("Описание:"), lblTABLEDESC);
    layout->addLayout(form);
    tblFIELDS = rowTable("tblFIELDS",
                         {QStringLiteral("Поле"), QStringLiteral("Тип"), QStringLiteral("Ключ"),
                          QStringLiteral("Описание")},
                         3, box);
    layout->addWidget(tblFIELDS);
    return box;
}

void ShapeDataPanel::Show(const std::optional<ShapeFacts>& facts, int selectedCount)
{
    facts_ = facts;
    lblNOTHING->setVisible(!facts);
    lblCOUNT->setVisible(selectedCount > 1);
    lblCOUNT->setText(QStringLiteral("Выделено фигур: %1; показана первая.").arg(selectedCount));
    shapeBox_->setVisible(facts.has_value());
    if (!facts) {
        gbTABLE->hide();
        return;
    }
    lblID->setText(QString::number(facts->id));
    lblNAME->setText(qText(facts->name));
    lblMASTER->setText(facts->master.empty() ? QStringLiteral("—") : qText(facts->master));
    lblTEXT->setText(qText(facts->shownText));
    propsCaption_->setVisible(!facts->properties.empty());
    tblPROPS->setVisible(!facts->properties.empty());
    fill(*tblPROPS, rowsOf(facts->properties));
    userCaption_->setVisible(!facts->userRows.empty());
    tblUSER->setVisible(!facts->userRows.empty());
    fill(*tblUSER, rowsOf(facts->userRows));
    showTable(*facts);
}

void ShapeDataPanel::showTable(const ShapeFacts& facts)
{
    gbTABLE->setVisible(facts.table.has_value() || !facts.tableError.empty());
    if (!facts.table) {
        lblTABLE->setText(facts.tableError.empty() ? QString() : QStringLiteral("не читается: ") + qText(facts.tableError));
        lblTABLEDESC->clear();
        fill(*tblFIELDS, {});
        return;
    }
    lblTABLE->setText(qText(facts.table->Name));
    lblTABLEDESC->setText(qText(facts.table->Description));
    std::vector<std::vector<std::string>> rows;
    for (const TFieldType& field : facts.table->Fields) {
        rows.push_back({field.Name, field.TypeName, keyOf(field), field.Description});
    }
    fill(*tblFIELDS, rows);
}

} // namespace viewer
