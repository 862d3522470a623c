#pragma once

#include <set>

#include "catalogviews.h"

namespace tavrel {

// A group list without rows for programs that name the runs to act on
// instead of ticking them: the chosen run numbers, or every run when none
// is chosen.
class RunSelection : public GroupListView {
public:
    explicit RunSelection(std::set<int> numbers = {}) : m_numbers(std::move(numbers)) {}
    void DeleteAllRows() override {}
    void SetRowHighlighted(int, bool) override {}
    void EnsureRowVisible(int) override {}
    bool AddGroupRow(const GroupListRow&) override { return true; }
    bool IsGroupChecked(int number) const override {
        return m_numbers.empty() || m_numbers.count(number) != 0;
    }

private:
    std::set<int> m_numbers;
};

// A file list that keeps no rows.
class NoFileRows : public FileListView {
public:
    void DeleteAllRows() override {}
    void SetRowHighlighted(int, bool) override {}
    void EnsureRowVisible(int) override {}
    bool AddFileRow(const FileListRow&) override { return true; }
};

}  // namespace tavrel
