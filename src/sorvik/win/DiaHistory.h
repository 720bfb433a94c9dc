#pragma once

#include "qel/vistra/XDialog.h"

#include <QString>

#include <vector>

namespace qel {
class XListView;
}

namespace sorvik {

class ListModelHistory;

// The modal editor of one search history: its texts can be reordered,
// edited and deleted, never added. GUI thread only.
class DiaHistory : public qel::XDialog
{
public:
    struct Result
    {
        std::vector<QString> texts;
        bool accepted = false;
    };

    explicit DiaHistory(QWidget *parent = nullptr);
    ~DiaHistory() override;

    // The edited texts and true after OK; an empty list and false otherwise.
    static Result run(const std::vector<QString> &texts, QWidget *parent = nullptr);

    void setup(const std::vector<QString> &texts);

    void move_up();
    void move_down();
    void edit_row();
    void delete_row();
    void delete_all();

    qel::XListView *view() const { return m_view; }
    ListModelHistory *model() const;

private:
    qel::XListView *m_view = nullptr;
};

} // namespace sorvik
