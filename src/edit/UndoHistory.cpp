#include "edit/UndoHistory.h"

#include <utility>

namespace {

void Push(std::deque<EditState>& steps, EditState state)
{
    steps.push_back(std::move(state));
    if (steps.size() > UndoHistory::kMaxSteps)
        steps.pop_front();
}

} // namespace

void UndoHistory::note(const EditState& before, const EditOutcome& outcome, std::int64_t nowMs)
{
    if (!outcome.accepted || outcome.action == EditAction::Undo || outcome.action == EditAction::Redo)
        return;
    const bool edit = outcome.action == EditAction::Typed || outcome.action == EditAction::Erased ||
                      outcome.action == EditAction::Changed;
    if (!edit || outcome.text == before.text) {
        endRun();
        return;
    }
    const bool joins = outcome.action == run_ && nowMs >= runTime_ && nowMs - runTime_ <= kRunPause &&
                       before.caret == before.anchor;
    if (!joins)
        Push(undo_, before);
    redo_.clear();
    run_ = outcome.action == EditAction::Changed ? EditAction::None : outcome.action;
    runTime_ = nowMs;
}

void UndoHistory::endRun()
{
    run_ = EditAction::None;
}

const EditState* UndoHistory::undoTarget() const
{
    return undo_.empty() ? nullptr : &undo_.back();
}

void UndoHistory::undone(EditState left)
{
    stepped(undo_, redo_, std::move(left));
}

const EditState* UndoHistory::redoTarget() const
{
    return redo_.empty() ? nullptr : &redo_.back();
}

void UndoHistory::redone(EditState left)
{
    stepped(redo_, undo_, std::move(left));
}

void UndoHistory::stepped(std::deque<EditState>& from, std::deque<EditState>& to, EditState left)
{
    if (from.empty())
        return;
    from.pop_back();
    Push(to, std::move(left));
    endRun();
}

void UndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
    endRun();
}
