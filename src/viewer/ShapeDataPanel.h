#pragma once

// The data panel (shapeData): what the selected shape carries, for reading.

#include <QScrollArea>

#include <optional>

#include "viewer/ShapeFacts.h"

class QFormLayout;
class QGroupBox;
class QLabel;
class QTableWidget;

namespace viewer {

class ShapeDataPanel : public QScrollArea {
    Q_OBJECT

public:
    explicit ShapeDataPanel(QWidget* parent = nullptr);

    // Shows `facts`, with `selectedCount` shapes selected in all; nothing
    // (and a line that says so) when there are none.
    void Show(const std::optional<ShapeFacts>& facts, int selectedCount);
    const std::optional<ShapeFacts>& Facts() const { return facts_; }

private:
    QWidget* createShapeBox();
    QGroupBox* createTableBox();
    void showTable(const ShapeFacts& facts);

    std::optional<ShapeFacts> facts_;
    QLabel* lblNOTHING;
    QLabel* lblCOUNT;
    QWidget* shapeBox_;
    QLabel* lblID;
    QLabel* lblNAME;
    QLabel* lblMASTER;
    QLabel* lblTEXT;
    QLabel* propsCaption_;
    QTableWidget* tblPROPS;
    QLabel* userCaption_;
    QTableWidget* tblUSER;
    QGroupBox* gbTABLE;
    QLabel* lblTABLE;
    QLabel* lblTABLEDESC;
    QTableWidget* tblFIELDS;
};

} // namespace viewer
