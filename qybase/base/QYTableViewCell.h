#pragma once
// One cell of a QYTableView: an indexed engine node with the reuse name of its kind. A cell that
// scrolls out of sight waits in the table's pool of that name until the data source takes it
// back with dequeueCell. The level select's lines and the shop's cells derive from it.

#include <string>

#include "engine/ScrollView.h"

class QYTableViewCell : public engine::IndexedCell {
public:
    explicit QYTableViewCell(const std::string& name) : m_name(name) {}
    ~QYTableViewCell() override = default;

    virtual std::string getTableCellName() const { return m_name; }
    void setTableCellName(const std::string& name) { m_name = name; }

private:
    std::string m_name;
};
