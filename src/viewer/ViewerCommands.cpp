#include "viewer/ViewerCommands.h"

#include <algorithm>
#include <iterator>

#include "model/Utils.h"

namespace viewer {

namespace {

const ViewerCommand kCommands[] = {
    {2, "Диаграмма сущностей", "Диаграмма", "Диаграмма таблиц объектов в новом чертеже"},
    {3, "Редактор текстов", "Тексты", "Два окна текста RTF"},
    {4, "Экспорт в базу данных", "В базу данных", "Таблицы объектов в новый файл базы данных"},
    {5, "Редактор объекта", "Объект", "Свойства и таблица выделенного объекта"},
    {6, "Редактор процедуры", "Процедура", "Свойства выделенной процедуры"},
    {7, "Нумерация", "Нумерация", "Номера объектов или процедур страницы"},
    {8, "О программе", "О программе", "Версия программы"},
    {9, "Элементы из текста", "Из текста", "Объекты и процедуры из выделенных фраз текста"},
    {10, "Перечень элементов", "Перечень", "Список элементов в новую книгу"},
    {11, "Страница детализации", "Детализация", "Страница процедуры в выделенной рамке детализации"},
};

} // namespace

std::span<const ViewerCommand> ViewerCommands()
{
    return kCommands;
}

const ViewerCommand* FindViewerCommand(int number)
{
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [number](const ViewerCommand& command) { return command.number == number; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

bool IsDetailFrame(const visio::Shape& shape)
{
    return shape && shape.Name().find("Frame") != std::string::npos;
}

bool CommandCanRun(int number, bool drawingOpen, const visio::Shape& first)
{
    if (FindViewerCommand(number) == nullptr) {
        return false;
    }
    if (number == 3 || number == 8) {
        return true;
    }
    if (!drawingOpen) {
        return false;
    }
    switch (number) {
    case 5:
        return first && ElementKindOf(first) == ElementKindObject;
    case 6:
        return first && ElementKindOf(first) == ElementKindProcedure;
    case 11:
        return IsDetailFrame(first);
    default:
        return true;
    }
}

} // namespace viewer
