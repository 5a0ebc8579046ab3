#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillon
{

/** What files dragged over the window would do if dropped where they are: a response
    file over a channel's photograph imports into that channel, a preset (.qlx)
    anywhere loads, and anything else does nothing. */
struct DropTarget
{
    enum class Action { nothing, importResponse, loadPreset };

    Action action = Action::nothing;
    int channel = 0;               // for importResponse
    juce::File file;
    juce::Rectangle<int> area;     // what the highlight outlines, at 100 %: a photograph or the window

    bool accepted() const noexcept { return action != Action::nothing; }
};

/** Follows one drag over the window. A file's kind is read once per drag: whether it is
    audio the response loader reads (WAV, AIFF, FLAC, by its contents) or a preset. */
class FileDrop
{
public:
    /** What a drop at this point (in the window at 100 %) would do with these files. */
    DropTarget targetAt (const juce::StringArray& files, juce::Point<int> point);

    /** The drag has left or dropped. */
    void end();

private:
    enum class Kind { other, response, preset };

    Kind kindOf (const juce::StringArray& files);

    juce::StringArray lastFiles;
    Kind lastKind = Kind::other;
};

} // namespace quillon
