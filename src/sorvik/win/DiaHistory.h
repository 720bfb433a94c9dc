#pragma once

#include "win/DiaListEditor.h"

#include <QString>

#include <vector>

namespace sorvik {

class ListModelHistory;

// The modal editor of one search history: its texts can be reordered,
// edited and deleted, never added. GUI thread only.
class DiaHistory : public DiaListEditor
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

    void edit_row();

    ListModelHistory *model() const;

protected:
    void swap_rows(int a, int b) override;
    void remove_at(int row) override;
    void remove_all() override;
    void on_edit_button() override { edit_row(); }
};

} // namespace sorvik
