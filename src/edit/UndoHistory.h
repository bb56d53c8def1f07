// A box's undo history: the states its text went through while it was being edited, as values,
// to go back to (undo) and forward again (redo).
#pragma once

#include "edit/EditTable.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

// What an undo puts back: the text with its caret and anchor (EditTable.h).
struct EditState {
    std::u16string text;
    int caret = 0;
    int anchor = 0;
};

// Each step is the state before one edit of the text. Characters typed one after the other are one
// step, and so are Backspaces or Deletes one after the other: a run of them ends with a pause of
// more than kRunPause, a move of the caret or the selection, a copy, any other edit, an undo or a
// redo. Typing in place of a selection starts a step of its own. At most kMaxSteps steps are kept
// (the oldest go first), and as many to redo: with texts of at most 1023 units, a history holds
// less than 400 KiB. A new edit drops what there was to redo.
//
// The window notes an edit once it has stored it, so that an edit the text update refuses leaves
// the history as it was. A history is a value; its copies share their steps until one of them
// changes, so that saving it with the rest of a box's state before every change costs nothing.
class UndoHistory {
public:
    static constexpr std::size_t kMaxSteps = 100;
    static constexpr std::int64_t kRunPause = 1000; // milliseconds

    // An accepted keystroke (EditText) that took the box from `before` to its outcome has been
    // stored, at `nowMs` on the clock: a change of the text becomes a step or joins the run, a move
    // or a copy ends the run. Undo and redo are asked for with the calls below, and ignored here.
    void note(const EditState& before, const EditOutcome& outcome, std::int64_t nowMs);
    // Ends the run of typing (a click placed the caret, say).
    void endRun();

    // The state an undo goes back to, or null when there is none. Once the window has stored it,
    // undone() hands over the state it left, to redo.
    const EditState* undoTarget() const;
    void undone(EditState left);
    // The same for redo.
    const EditState* redoTarget() const;
    void redone(EditState left);

    // Forgets every step: the host set the text, or editing ended.
    void clear();

    std::size_t undoSteps() const { return steps_ ? steps_->undo.size() : 0; }
    std::size_t redoSteps() const { return steps_ ? steps_->redo.size() : 0; }

private:
    struct Steps {
        std::deque<EditState> undo;
        std::deque<EditState> redo;
    };
    // The steps to change, this history's own from now on.
    Steps& own();
    // The window stored the state last of `from`, leaving `left`: that goes to `to`.
    void stepped(std::deque<EditState> Steps::*from, std::deque<EditState> Steps::*to, EditState left);

    std::shared_ptr<Steps> steps_;
    // The open run: what kind of edit it is made of, and when its last keystroke came.
    EditAction run_ = EditAction::None;
    std::int64_t runTime_ = 0;
};
