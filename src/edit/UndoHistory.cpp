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
    Steps& steps = own();
    if (!joins)
        Push(steps.undo, before);
    steps.redo.clear();
    run_ = outcome.action == EditAction::Changed ? EditAction::None : outcome.action;
    runTime_ = nowMs;
}

void UndoHistory::endRun()
{
    run_ = EditAction::None;
}

UndoHistory::Steps& UndoHistory::own()
{
    if (!steps_)
        steps_ = std::make_shared<Steps>();
    else if (steps_.use_count() > 1)
        steps_ = std::make_shared<Steps>(*steps_);
    return *steps_;
}

const EditState* UndoHistory::undoTarget() const
{
    return undoSteps() == 0 ? nullptr : &steps_->undo.back();
}

void UndoHistory::undone(EditState left)
{
    stepped(&Steps::undo, &Steps::redo, std::move(left));
}

const EditState* UndoHistory::redoTarget() const
{
    return redoSteps() == 0 ? nullptr : &steps_->redo.back();
}

void UndoHistory::redone(EditState left)
{
    stepped(&Steps::redo, &Steps::undo, std::move(left));
}

void UndoHistory::stepped(std::deque<EditState> Steps::*from, std::deque<EditState> Steps::*to, EditState left)
{
    if (!steps_ || (steps_.get()->*from).empty())
        return;
    Steps& steps = own();
    (steps.*from).pop_back();
    Push(steps.*to, std::move(left));
    endRun();
}

void UndoHistory::clear()
{
    steps_.reset();
    endRun();
}
