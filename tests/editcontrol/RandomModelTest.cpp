// Random sequences of edits, undos and redos checked against a plain list of rows:
// text, caret and modified state after every step, and undoing everything returns the
// starting document byte for byte.

#include "EditControlTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace EditTest;

namespace
{

// The reference: a vector of rows, with the same editing rules written plainly.
struct TReference
{
    // An empty list stands for a document without lines, which differs from one empty row. The
    // list counts from 0 and the caret from 1, hence the "- 1" in the indexing below.
    TRows Rows;
    // Both parts count from 1, X in bytes. X may be one past the row's last byte, the place for
    // appending.
    TPoint Caret{1, 1};

    int Length(int Row) const { return static_cast<int>(Rows[Row - 1].size()); }
    void Insert(const std::string &Text) // no line breaks
    {
        // A document without lines still has its caret at row 1, so that row must exist before it
        // is indexed.
        if (Rows.empty())
            Rows.emplace_back();
        Rows[Caret.Y - 1].insert(Caret.X - 1, Text);
        Caret.X += static_cast<int>(Text.size());
    }
    void Break()
    {
        if (Rows.empty())
            Rows.emplace_back();
        std::string &Row = Rows[Caret.Y - 1];
        std::size_t Indent = 0;
        // Leading blanks are counted up to the caret at most. Breaking "  second" at X = 2 gives
        // Indent 1: the row keeps " ", the new row is " " + " second", and the caret goes to
        // column 2.
        while (Indent < Row.size() && Indent < static_cast<std::size_t>(Caret.X - 1) &&
               (Row[Indent] == ' ' || Row[Indent] == '\t'))
            ++Indent;
        const std::string Tail = Row.substr(0, Indent) + Row.substr(Caret.X - 1);
        // Row refers into Rows, and the insertion below may move the elements, so Row is cut
        // before it and not used afterwards.
        Row.erase(Caret.X - 1);
        Rows.insert(Rows.begin() + Caret.Y, Tail);
        Caret = TPoint{static_cast<int>(Indent) + 1, Caret.Y + 1};
    }
    void Backspace()
    {
        if (Caret.X > 1)
        {
            Rows[Caret.Y - 1].erase(Caret.X - 2, 1);
            --Caret.X;
        }
        else if (Caret.Y > 1)
        {
            // The join column is the upper row's length before the append; taken afterwards it
            // would include the bytes joined on.
            const int NewX = Length(Caret.Y - 1) + 1;
            Rows[Caret.Y - 2] += Rows[Caret.Y - 1];
            Rows.erase(Rows.begin() + Caret.Y - 1);
            Caret = TPoint{NewX, Caret.Y - 1};
        }
    }
    void Delete()
    {
        if (Rows.empty())
            return;
        if (Caret.X <= Length(Caret.Y))
            Rows[Caret.Y - 1].erase(Caret.X - 1, 1);
        else if (Caret.Y < static_cast<int>(Rows.size()))
        {
            // Caret.Y counted from 0 is the row below the caret. The caret stays where it is, now
            // at the seam.
            Rows[Caret.Y - 1] += Rows[Caret.Y];
            Rows.erase(Rows.begin() + Caret.Y);
        }
    }
    void DeleteRange(TPoint B, TPoint E) // B before E, stream
    {
        if (B.Y == E.Y)
            Rows[B.Y - 1].erase(B.X - 1, E.X - B.X);
        else
        {
            // E is exclusive. From {3, 1} to {2, 3}, row 1 keeps its first two bytes and takes row
            // 3 from its second byte on; then rows 2 and 3 are erased.
            Rows[B.Y - 1] = Rows[B.Y - 1].substr(0, B.X - 1) + Rows[E.Y - 1].substr(E.X - 1);
            Rows.erase(Rows.begin() + B.Y, Rows.begin() + E.Y);
        }
        Caret = B;
    }
};

struct TSnapshot
{
    TRows Rows;
    TPoint Caret;
};

// Typed bytes: letters, blanks that count as indentation, a high byte and NUL.
const char Alphabet[] = {'a', 'b', ' ', '\t', '\xE9', '\0'};
// No history position reaches this value, so the control is expected to be modified at every
// position until the next save.
constexpr std::size_t NotSaved = static_cast<std::size_t>(-1);

} // namespace

TEST(EditRandomModel, EditsUndosAndRedosAgainstPlainRows)
{
    for (unsigned Seed = 1; Seed <= 40; ++Seed)
    {
        // The seed fixes the whole sequence, so the seed and step in a failure message are enough
        // to replay it.
        std::mt19937 Random(Seed);
        TCustomEditControl Control;
        TReference Model;
        Model.Rows = {"first row", "  second", "", "\tthird"};
        if (Seed % 5 == 0)
            Model.Rows.clear(); // a document without lines
        SetRows(Control, Model.Rows);
        const TRows Original = Model.Rows;

        // History of the reference: states after each step; Position is the current one.
        std::vector<TSnapshot> History{{Model.Rows, Model.Caret}};
        std::size_t Position = 0;
        std::size_t SavedPosition = 0;

        for (int Step = 0; Step < 400; ++Step)
        {
            // Out of twelve, seven values edit, two undo, two redo and one marks the text as
            // saved.
            const int Action = static_cast<int>(Random() % 12);
            bool Edited = false;
            if (Action <= 6)
            {
                // Place the caret first (it ends a typing run): reference and control agree on clamping.
                const int RowCount = std::max<int>(static_cast<int>(Model.Rows.size()), 1);
                const int Y = static_cast<int>(Random() % RowCount) + 1;
                const int Len = Model.Rows.empty() ? 0 : Model.Length(Y);
                // Len + 1 choices give columns 1 to Len + 1, so the end of the row is hit too;
                // there Delete joins rows.
                const int X = static_cast<int>(Random() % (Len + 1)) + 1;
                Control.SetCaretXY(TPoint{X, Y});
                Control.SetBlockBegin(TPoint{X, Y});
                Model.Caret = TPoint{X, Y};
                std::string Text;
                switch (Action)
                {
                case 0:
                case 1: {
                    const char Byte = Alphabet[Random() % sizeof(Alphabet)];
                    Control.ExecuteCommand(ecChar, Byte);
                    // Built from a count and a byte, so that a NUL is inserted like the others.
                    Model.Insert(std::string(1, Byte));
                    Edited = true;
                    break;
                }
                case 2:
                    Control.ExecuteCommand(ecLineBreak);
                    Model.Break();
                    Edited = true;
                    break;
                case 3: {
                    // Worked out before the edit: Backspace at the very start changes nothing, and
                    // such a step must add no history entry.
                    const bool Changes = !(X == 1 && Y == 1);
                    Control.ExecuteCommand(ecDeleteLastChar);
                    Model.Backspace();
                    Edited = Changes;
                    break;
                }
                case 4: {
                    const bool Changes =
                        !Model.Rows.empty() && (X <= Model.Length(Y) || Y < static_cast<int>(Model.Rows.size()));
                    Control.ExecuteCommand(ecDeleteChar);
                    Model.Delete();
                    Edited = Changes;
                    break;
                }
                case 5: {
                    // Delete a stream selection to a random later point.
                    if (Model.Rows.empty())
                        break;
                    // EY runs from Y to the last row: with four rows and Y = 3 the remainder is 0
                    // or 1, giving row 3 or 4.
                    const int EY = Y + static_cast<int>(Random() % (static_cast<int>(Model.Rows.size()) - Y + 1));
                    const int EX = static_cast<int>(Random() % (Model.Length(EY) + 1)) + 1;
                    const TPoint B{X, Y};
                    const TPoint E{EX, EY};
                    if (!(E.Y > B.Y || (E.Y == B.Y && E.X > B.X)))
                        break;
                    Control.SetSelection(B, E);
                    Control.ExecuteCommand(ecDeleteChar);
                    Model.DeleteRange(B, E);
                    Edited = true;
                    break;
                }
                case 6: {
                    // Type a short run of characters: one step.
                    const int Count = static_cast<int>(Random() % 4) + 2;
                    for (int I = 0; I < Count; ++I)
                        Text += static_cast<char>('k' + I);
                    for (char Byte : Text)
                        Control.ExecuteCommand(ecChar, Byte);
                    // One insertion and one snapshot against several typed characters: a single
                    // undo has to take back the whole run.
                    Model.Insert(Text);
                    Edited = true;
                    break;
                }
                }
                if (Edited)
                {
                    // An edit after undos drops the redo states. With five states and Position 2,
                    // three are kept, the new one is added and Position becomes 3; a save at 3 or
                    // 4 is lost, one at 2 or before stays reachable.
                    History.resize(Position + 1);
                    History.push_back({Model.Rows, Model.Caret});
                    ++Position;
                    // A saved state among the dropped redo states can never come back.
                    if (SavedPosition != NotSaved && SavedPosition >= Position)
                        SavedPosition = NotSaved;
                }
            }
            else if (Action <= 8)
            {
                ASSERT_EQ(Control.CanUndo(), Position > 0) << "seed " << Seed << " step " << Step;
                Control.Undo();
                if (Position > 0)
                    --Position;
                // The caret is not restored here, as it is not compared after an undo; the next
                // edit or redo sets it anew.
                Model.Rows = History[Position].Rows;
            }
            else if (Action <= 10)
            {
                ASSERT_EQ(Control.CanRedo(), Position + 1 < History.size()) << "seed " << Seed << " step " << Step;
                Control.Redo();
                if (Position + 1 < History.size())
                {
                    ++Position;
                    Model.Rows = History[Position].Rows;
                    Model.Caret = History[Position].Caret;
                    ASSERT_EQ(Control.GetCaretXY(), Model.Caret) << "seed " << Seed << " step " << Step;
                }
            }
            else
            {
                // Stands for a save. The history stays, so later undos and redos may leave this
                // state and return to it.
                Control.SetModified(false);
                SavedPosition = Position;
            }

            ASSERT_EQ(Rows(Control), Model.Rows) << "seed " << Seed << " step " << Step << " action " << Action;
            if (Edited)
            {
                ASSERT_EQ(Control.GetCaretXY(), Model.Caret) << "seed " << Seed << " step " << Step;
            }
            // Modified means away from the saved state, so undoing or redoing back to it must
            // clear the flag.
            ASSERT_EQ(Control.GetModified(), Position != SavedPosition) << "seed " << Seed << " step " << Step;
        }

        while (Control.CanUndo())
            Control.Undo();
        ASSERT_EQ(Rows(Control), Original) << "undo of everything, seed " << Seed;
        // Everything is undone, so the position is 0, and the text counts as unmodified only if
        // that state was the last one saved.
        EXPECT_EQ(Control.GetModified(), SavedPosition != 0) << "seed " << Seed;
    }
}
