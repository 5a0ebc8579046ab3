// The window as it stands right after construction, before its first refresh:
// every control's place, kind, range, texts and state.
#include "EditorRig.h"

#include "ArtworkCatalogue.h"
#include "PresetFiles.h"

using namespace quillon;
using namespace quillon::test;

namespace
{
    // A plain aggregate, so the tables can write expected bounds as brace lists.
    struct Rect { int x, y, w, h; };

    // Converts a table entry into the rectangle a component reports from getBounds, which is
    // relative to its parent, the content component.
    juce::Rectangle<int> toRectangle (Rect r) { return { r.x, r.y, r.w, r.h }; }

    /** A selector's menu as text: "#Heading" for a section heading, "Text=ID" for an item. */
    std::vector<std::string> menuEntries (const juce::ComboBox& box)
    {
        std::vector<std::string> entries;
        // The iterator walks only the root menu's own items, not submenus. Headings are tagged
        // with '#' and separators dropped, so each table below lists sections and items as one
        // flat sequence.
        for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();
            // A heading carries no usable ID, so only its text is kept. That keeps headings
            // distinct from items, which are always written as "Text=ID".
            if (item.isSectionHeader)
                entries.push_back (("#" + item.text).toStdString());
            else if (! item.isSeparator)
                entries.push_back (item.text.toStdString() + "=" + std::to_string (item.itemID));
        }
        return entries;
    }

    // Item IDs rise by 10 in menu order across all four sections, and headings have none. The
    // cabinet steppers therefore end at this list's last ID, 200.
    const std::vector<std::string> cabinetMenu {
        "#4x12 Cabinets", "1960=10", "Angora=20", "Eagle=30", "Excel=40", "Green=50", "Igor=60", "Ogre=70",
        "Oversize=80", "Sterling=90", "Tangerine=100",
        "#2x12 Cabinets", "Damien=110", "Genzie=120",
        "#Vintage Combos", "Blackface=130", "Chordal=140", "Dazed=150", "Top Boost=160", "Tweed=170", "Zodiac=180",
        "#Bass Cabinets", "Manatee=190", "Motown=200"
    };
    // Same scheme with IDs 10 to 80, so the microphone steppers stop at 80.
    const std::vector<std::string> microphoneMenu {
        "#Dynamic Microphones", "121=10", "409=20", "421=30", "545=40", "57=50", "i5=60",
        "#Condenser Microphones", "Reference=70", "U87=80"
    };
    // A single-section menu has no heading entry.
    const std::vector<std::string> positionMenu { "On Axis=10", "Off Axis=20" };
    const std::vector<std::string> distanceMenu { "Close=10", "Mid=20", "Far=30" };

    // Expected state of one selector and the stepper beside it. The test checks every stepper's
    // minimum and interval of 10 directly, so only the maximum varies here.
    struct SelectorCase
    {
        const char* name;
        Rect bounds;
        const char* tooltip;
        const std::vector<std::string>* menu;
        const char* stepper;
        Rect stepperBounds;
        double stepperMaximum;
    };

    // Channel 2's rows repeat channel 1's with x moved 402 pixels right (25 to 427, 170 to 572),
    // and with the same menus and tooltips.
    const SelectorCase selectorCases[] {
        { "C1Cabinet",     {  25, 355, 140, 20 }, "Cabinet 1",    &cabinetMenu,    "C1CabinetIncDec", { 170, 355, 30, 20 }, 200 },
        { "C1Microphone",  { 215, 355, 140, 20 }, "Microphone",   &microphoneMenu, "C1MicIncDec",     { 360, 355, 30, 20 },  80 },
        { "C1MicPos",      {  25, 400, 140, 20 }, "Mic Position", &positionMenu,   "C1MicPosIncDec",  { 170, 400, 30, 20 },  20 },
        { "C1MicDistance", { 215, 400, 140, 20 }, "Mic Distance", &distanceMenu,   "C1MicDistIncDec", { 360, 400, 30, 20 },  30 },
        { "C2Cabinet",     { 427, 355, 140, 20 }, "Cabinet 2",    &cabinetMenu,    "C2CabinetIncDec", { 572, 355, 30, 20 }, 200 },
        { "C2Microphone",  { 617, 355, 140, 20 }, "Microphone",   &microphoneMenu, "C2MicIncDec",     { 762, 355, 30, 20 },  80 },
        { "C2MicPos",      { 427, 400, 140, 20 }, "Mic Position", &positionMenu,   "C2MicPosIncDec",  { 572, 400, 30, 20 },  20 },
        { "C2MicDistance", { 617, 400, 140, 20 }, "Mic Distance", &distanceMenu,   "C2MicDistIncDec", { 762, 400, 30, 20 },  30 },
    };

    // Expected construction state of one film-strip knob. When rotary is false, the knob must be a
    // linear horizontal slider.
    struct KnobCase
    {
        const char* name;
        Rect bounds;
        double minimum, maximum, interval;
        bool rotary;
        double doubleClickValue;
        const char* tooltip;  // at construction: the slider's initial 0, brought into the range
    };

    // Channel 2's knobs sit 400 pixels right of channel 1's (19 to 419). C1LMF's tooltip shows 100
    // Hz even though a double click returns it to 300 Hz.
    const KnobCase knobCases[] {
        { "C1HPF",       {  19, 442, 80, 72 },   20,   120, 1,    true,     20, "High Pass Filter: 20 Hz" },
        { "C1LPF",       {  19, 514, 80, 75 }, 7000, 14000, 1,    true,  14000, "Low Pass Filter: 7000 Hz" },
        { "C1LMF",       { 112, 442, 83, 72 },  100,   600, 1,    true,    300, "Low Mid Frequency: 100 Hz" },
        { "C1HMF",       { 219, 442, 63, 72 },  500, 10000, 1,    true,   4000, "High Mid Frequency: 500 Hz" },
        { "C1LMLevel",   { 120, 519, 69, 65 },   -6,     6, 0.5,  true,      0, "Low Mid Level: 0 dB" },
        { "C1HMLevel",   { 214, 519, 72, 65 },   -6,     6, 0.5,  true,      0, "High Mid Level: 0 dB" },
        { "C1Level",     { 305, 505, 78, 84 },    0,     1, 0.01, true,    0.5, "Channel 1 Level: -INF dB" },
        { "C2HPF",       { 419, 442, 80, 72 },   20,   120, 1,    true,     20, "High Pass Filter: 20 Hz" },
        { "C2LPF",       { 419, 514, 80, 75 }, 7000, 14000, 1,    true,  14000, "Low Pass Filter: 7000 Hz" },
        { "C2LMF",       { 512, 442, 83, 72 },  100,   600, 1,    true,    300, "Low Mid Frequency: 100 Hz" },
        { "C2HMF",       { 619, 442, 63, 72 },  500, 10000, 1,    true,   4000, "High Mid Frequency: 500 Hz" },
        { "C2LMLevel",   { 520, 519, 69, 65 },   -6,     6, 0.5,  true,      0, "Low Mid Level: 0 dB" },
        { "C2HMLevel",   { 614, 519, 72, 65 },   -6,     6, 0.5,  true,      0, "High Mid Level: 0 dB" },
        { "C2Level",     { 705, 505, 78, 84 },    0,     1, 0.01, true,    0.5, "Channel 2 Level: -INF dB" },
        { "OutputLevel", { 773,   6, 26, 26 },    0,     1, 0.01, true,    0.5, "Master Level: -INF dB" },
        { "Dynamics",    { 684,   6, 26, 26 },    0,     1, 0.01, true,    0.5, "Dynamics: 0 %" },
        { "C1Pan",       { 300,  56, 65, 15 },   -1,     1, 0.05, false,     0, "Channel 1 Pan: Center" },
        { "C2Pan",       { 700,  56, 65, 15 },   -1,     1, 0.05, false,     0, "Channel 2 Pan: Center" },
    };

    // isBypass chooses which lamp or key images and which background colours the toggle test
    // expects. false means a mute key.
    struct ToggleCase
    {
        const char* name;
        Rect bounds;
        const char* tooltip;
        bool isBypass;
    };

    // Every tooltip reads "Enabled" because every toggle starts in the off state.
    const ToggleCase toggleCases[] {
        { "C1Mute",      { 370,  56, 24, 15 }, "Channel 1 Mute",           false },
        { "C2Mute",      { 770,  56, 24, 15 }, "Channel 2 Mute",           false },
        { "C1HPFBypass", {  66, 503, 11, 11 }, "High Pass Filter Enabled", true },
        { "C1LPFBypass", {  69, 576, 11, 11 }, "Low Pass Filter Enabled",  true },
        { "C1LMFBypass", { 162, 503, 11, 11 }, "Low Mid EQ Enabled",       true },
        { "C1HMFBypass", { 262, 503, 11, 11 }, "High Mid EQ Enabled",      true },
        { "C2HPFBypass", { 466, 503, 11, 11 }, "High Pass Filter Enabled", true },
        { "C2LPFBypass", { 469, 576, 11, 11 }, "Low Pass Filter Enabled",  true },
        { "C2LMFBypass", { 562, 503, 11, 11 }, "Low Mid EQ Enabled",       true },
        { "C2HMFBypass", { 662, 503, 11, 11 }, "High Mid EQ Enabled",      true },
    };

    // The connected flags mark the edges a button shares with a neighbour. JUCE draws those edges
    // square instead of rounded.
    struct TextButtonCase
    {
        const char* name;
        Rect bounds;
        const char* text;
        const char* tooltip;
        bool connectedOnLeft, connectedOnRight;
    };

    // Load and Save form a joined pair: Load connects on its right, Save on its left.
    const TextButtonCase textButtonCases[] {
        { "LoadButton",   { 341,  8, 64, 22 }, "Load",         "Load Preset", false, true },
        { "SaveAsButton", { 406,  8, 64, 22 }, "Save",         "Save Preset", true,  false },
        { "C1ImportIR",   {  15, 53, 70, 20 }, "Import IR...", "Import external Impulse Response to Channel 1 (*.wav)", false, false },
        { "C2ImportIR",   { 415, 53, 70, 20 }, "Import IR...", "Import external Impulse Response to Channel 2 (*.wav)", false, false },
    };

    juce::Image decoded (UiImage image)
    {
        // Decodes a catalogue image from its embedded bytes. The result is the expected drawing of
        // a toggle in each state.
        return juce::ImageCache::getFromMemory (uiImageData (image), uiImageSize (image));
    }

    /** How a component draws itself alone, on a transparent background. */
    juce::Image snapshot (juce::Component& c)
    {
        // Scale 1 gives one snapshot pixel per component pixel, so the snapshot can be compared
        // with a reference built at the button's size.
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // A size mismatch fails at once. Otherwise the loop fails on the first pixel whose ARGB
        // differs, alpha included.
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                    return false;

        return true;
    }

    // gtest builds a fresh fixture for each TEST_F, so every test starts from a newly opened
    // window that no other test has touched.
    class EditorLayout : public ::testing::Test
    {
    protected:
        // Only opens the window. These tests read it before any message-loop refresh has run.
        void SetUp() override { rig.open(); }

        EditorRig rig;
    };
}

TEST_F (EditorLayout, TheWindowIsFixedAt810By600)
{
    EXPECT_EQ (rig.editor->getWidth(), 810);
    EXPECT_EQ (rig.editor->getHeight(), 600);
    // The size is fixed, so the only way to zoom the controls is the content component.
    EXPECT_FALSE (rig.editor->isResizable());
    // The editor keeps focus traversal among its own children, and a click on its background does
    // not take the focus.
    EXPECT_TRUE (rig.editor->isKeyboardFocusContainer());
    EXPECT_FALSE (rig.editor->getMouseClickGrabsKeyboardFocus());
}

TEST_F (EditorLayout, ChildrenStackInTheOrderTheyAreBuilt)
{
    std::vector<juce::String> expected;
    // Appends each name with the suffix in the given order, so the knob rows match the names in
    // knobCases plus " FilmStripKnob".
    auto add = [&] (std::initializer_list<const char*> names, const char* suffix = "")
    {
        for (auto* n : names)
            expected.push_back (juce::String (n) + suffix);
    };

    // Build order: channel 1's selectors, all fourteen EQ and level knobs of both channels,
    // channel 2's selectors, the header knobs, then buttons, steppers, lamps, import buttons and
    // the two browsers.
    add ({ "C1Cabinet", "C1Microphone", "C1MicPos", "C1MicDistance" });
    add ({ "C1HPF", "C1LPF", "C1LMF", "C1HMF", "C1LMLevel", "C1HMLevel", "C1Level",
           "C2HPF", "C2LPF", "C2LMF", "C2HMF", "C2LMLevel", "C2HMLevel", "C2Level" }, " FilmStripKnob");
    add ({ "C2Cabinet", "C2Microphone", "C2MicPos", "C2MicDistance" });
    add ({ "OutputLevel", "Dynamics", "C1Pan", "C2Pan" }, " FilmStripKnob");
    add ({ "C1Mute", "C2Mute", "SaveAsButton", "LoadButton",
           "C1CabinetIncDec", "C1MicIncDec", "C1MicPosIncDec", "C1MicDistIncDec",
           "C2CabinetIncDec", "C2MicIncDec", "C2MicPosIncDec", "C2MicDistIncDec",
           "C1HPFBypass", "C1LPFBypass", "C1LMFBypass", "C1HMFBypass",
           "C2HPFBypass", "C2LPFBypass", "C2LMFBypass", "C2HMFBypass",
           "C1ImportIR", "C2ImportIR", "C1FileBrowser", "C2FileBrowser" });

    // They all sit on the content component, the editor's only child, which zooms them together.
    ASSERT_EQ (rig.editor->getNumChildComponents(), 1);
    // Comparing addresses proves the single child is the very content object the rig exposes, not
    // just a component with a similar name.
    EXPECT_EQ (rig.editor->getChildComponent (0), &rig.editor->getContent());

    // A channel's browser joins on top, over everything, when the channel first needs it.
    rig.browser (1);
    // Browsers are created on request, channel 1 first, so they close the child list in that
    // order.
    rig.browser (2);

    std::vector<juce::String> actual;
    for (auto* child : rig.editor->getContent().getChildren())
        actual.push_back (child->getName());

    // Comparing whole vectors checks both the names and their order. That order is the stacking
    // order, from back to front.
    EXPECT_EQ (actual, expected);
}

TEST_F (EditorLayout, SelectorsHaveTheirPlacesItemsAndSteppers)
{
    for (const auto& c : selectorCases)
    {
        SCOPED_TRACE (c.name);
        auto& box = rig.child<juce::ComboBox> (c.name);

        EXPECT_EQ (box.getBounds(), toRectangle (c.bounds));
        EXPECT_EQ (box.getTooltip(), c.tooltip);
        // The whole menu must match entry by entry, headings included and in order.
        EXPECT_EQ (menuEntries (box), *c.menu);
        EXPECT_FALSE (box.isTextEditable());
        EXPECT_EQ (box.getJustificationType().getFlags(), juce::Justification::centredLeft);
        EXPECT_EQ (box.getTextWhenNothingSelected(), "");
        EXPECT_EQ (box.getTextWhenNoChoicesAvailable(), "(no choices)");
        EXPECT_TRUE (box.getWantsKeyboardFocus());
        EXPECT_TRUE (box.getMouseClickGrabsKeyboardFocus());
        // ID 0 means no item is chosen, so the box shows its empty nothing-selected text until a
        // refresh picks one.
        EXPECT_EQ (box.getSelectedId(), 0) << "nothing is selected before the first refresh";
        EXPECT_TRUE (box.isVisible() && box.isEnabled());

        auto& stepper = rig.child<juce::Slider> (c.stepper);
        EXPECT_EQ (stepper.getBounds(), toRectangle (c.stepperBounds));
        EXPECT_EQ (stepper.getSliderStyle(), juce::Slider::IncDecButtons);
        // A minimum and interval of 10 match the first item ID and the ID step of every menu.
        EXPECT_EQ (stepper.getMinimum(), 10.0);
        EXPECT_EQ (stepper.getMaximum(), c.stepperMaximum);
        EXPECT_EQ (stepper.getInterval(), 10.0);
        EXPECT_EQ (stepper.getTextBoxPosition(), juce::Slider::NoTextBox);
        // Steppers ignore the scroll wheel, while the knobs accept it.
        EXPECT_FALSE (stepper.isScrollWheelEnabled());
        EXPECT_TRUE (stepper.isVisible() && stepper.isEnabled());
    }
}

TEST_F (EditorLayout, SteppersTakeExactlyTheItemIdsOfTheirSelectors)
{
    for (const auto& c : selectorCases)
    {
        SCOPED_TRACE (c.stepper);
        auto& stepper = rig.child<juce::Slider> (c.stepper);
        auto& box = rig.child<juce::ComboBox> (c.name);

        // Each step is one item, headings skipped, first to last.
        std::vector<std::string> reached;
        // Walks 10, 20, and so on up to the maximum. Multiples of 10 sum exactly in a double, so
        // the int cast lands on each ID. For C1MicDistance that gives "Close=10", "Mid=20" and
        // "Far=30".
        for (double v = stepper.getMinimum(); v <= stepper.getMaximum(); v += stepper.getInterval())
            reached.push_back (box.getItemText (box.indexOfItemId ((int) v)).toStdString() + "=" + std::to_string ((int) v));

        std::vector<std::string> items;
        // Dropping the headings leaves exactly the items the stepper must reach.
        for (const auto& e : *c.menu)
            if (e[0] != '#')
                items.push_back (e);

        // Equality means no stepper value falls between or beyond items, and no item is skipped.
        EXPECT_EQ (reached, items);

        // No wrap-around at either end.
        stepper.setValue (stepper.getMaximum() + 10.0, juce::dontSendNotification);
        EXPECT_EQ (stepper.getValue(), c.stepperMaximum);
        stepper.setValue (0.0, juce::dontSendNotification);
        EXPECT_EQ (stepper.getValue(), 10.0);
    }
}

TEST_F (EditorLayout, KnobsHaveTheirPlacesRangesStylesAndTooltips)
{
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.name);
        // Each knob's component name is its parameter name with " FilmStripKnob" appended.
        auto& knob = rig.child<FilmStripKnob> (juce::String (c.name) + " FilmStripKnob");

        EXPECT_EQ (knob.getBounds(), toRectangle (c.bounds));
        EXPECT_EQ (knob.getMinimum(), c.minimum);
        EXPECT_EQ (knob.getMaximum(), c.maximum);
        EXPECT_EQ (knob.getInterval(), c.interval);
        // Every knob is rotary except the two pans, which are horizontal strips.
        EXPECT_EQ (knob.getSliderStyle(), c.rotary ? juce::Slider::RotaryVerticalDrag : juce::Slider::LinearHorizontal);
        EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
        EXPECT_EQ (knob.getDoubleClickReturnValue(), c.doubleClickValue);
        EXPECT_EQ (knob.getTooltip(), c.tooltip);
        // No text box is shown; the value appears only in the tooltip.
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE (knob.isScrollWheelEnabled());
        EXPECT_EQ (knob.getMouseDragSensitivity(), 250) << "a 250-pixel drag sweeps the range";
        EXPECT_FALSE (knob.getVelocityBasedMode());
        EXPECT_TRUE (knob.isVisible() && knob.isEnabled());
    }
}

TEST_F (EditorLayout, DoubleClickingAKnobSetsItsValue)
{
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.name);
        auto& knob = rig.child<FilmStripKnob> (juce::String (c.name) + " FilmStripKnob");
        // Starts at the end of the range away from the double-click value, so the double click
        // must change it. C1LPF's double-click value 14000 is its maximum, so it starts at 7000;
        // every other knob starts at its maximum.
        knob.setValue (c.maximum == c.doubleClickValue ? c.minimum : c.maximum, juce::dontSendNotification);

        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        // A synthetic event at the knob's centre with a click count of 2. It uses the main mouse
        // source and the current time for both the press and the event.
        const juce::MouseEvent click (source, centre, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &knob, &knob, now, centre, now, 2, false);
        // Calling through a Component reference reaches the knob's override by virtual dispatch.
        // Access is checked against the public base declaration.
        static_cast<juce::Component&> (knob).mouseDoubleClick (click);

        EXPECT_EQ (knob.getValue(), c.doubleClickValue);
    }
}

TEST_F (EditorLayout, MuteAndBypassButtonsToggleWithTheirImagesAndTooltips)
{
    for (const auto& c : toggleCases)
    {
        SCOPED_TRACE (c.name);
        auto& button = rig.child<juce::DrawableButton> (c.name);

        EXPECT_EQ (button.getBounds(), toRectangle (c.bounds));
        EXPECT_EQ (button.getStyle(), juce::DrawableButton::ImageRaw);
        EXPECT_TRUE (button.getClickingTogglesState());
        EXPECT_FALSE (button.getToggleState());
        EXPECT_EQ (button.getTooltip(), c.tooltip);

        // The off state shows the active lamp or the unmuted key. The on state shows the bypassed
        // lamp or the muted key.
        const auto offImage = decoded (c.isBypass ? UiImage::stageActiveLamp : UiImage::muteOff);
        const auto onImage = decoded (c.isBypass ? UiImage::stageBypassedLamp : UiImage::muteOn);

        // Bypass lamps have no background; a mute key is clear when off, translucent light blue when on.
        const auto offBackground = juce::Colour (0x00000000);
        const auto onBackground = c.isBypass ? juce::Colour (0x00000000) : juce::Colour (0xaabbbbff);
        EXPECT_EQ (button.findColour (juce::DrawableButton::backgroundColourId), offBackground);
        EXPECT_EQ (button.findColour (juce::DrawableButton::backgroundOnColourId), onBackground);

        // The reference drawing fills the background colour, then draws the image at the top-left
        // at its own size, the way an ImageRaw button paints it.
        auto expectedLook = [&] (const juce::Image& image, juce::Colour background)
        {
            juce::Image expected (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
            juce::Graphics g (expected);
            g.fillAll (background);
            g.drawImageAt (image, 0, 0);
            return expected;
        };

        // A pixel-exact match also shows that the image is neither scaled nor offset within the
        // button's bounds.
        EXPECT_TRUE (samePixels (snapshot (button), expectedLook (offImage, offBackground))) << "off";
        // dontSendNotification changes only the drawn state; no listener runs.
        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (samePixels (snapshot (button), expectedLook (onImage, onBackground))) << "on";
    }
}

TEST_F (EditorLayout, TextButtonsHaveTheirPlacesTextsAndJoinedEdges)
{
    for (const auto& c : textButtonCases)
    {
        SCOPED_TRACE (c.name);
        auto& button = rig.child<juce::TextButton> (c.name);

        EXPECT_EQ (button.getBounds(), toRectangle (c.bounds));
        EXPECT_EQ (button.getButtonText(), c.text);
        EXPECT_EQ (button.getTooltip(), c.tooltip);
        EXPECT_EQ (button.isConnectedOnLeft(), c.connectedOnLeft);
        EXPECT_EQ (button.isConnectedOnRight(), c.connectedOnRight);
    }

    // "Load" and "Save" sit side by side with one pixel between them.
    EXPECT_EQ (rig.child<juce::TextButton> ("SaveAsButton").getX() - rig.child<juce::TextButton> ("LoadButton").getRight(), 1);
}

TEST_F (EditorLayout, TheColourSchemeIsWrittenIntoTheDefaultLookAndFeel)
{
    struct Case { int id; juce::uint32 argb; const char* what; };
    // The colours are read from the process-wide default look and feel, so they apply to any
    // component left on the default, including menus and the browsers. For example, grey 0.3 is
    // 0.3 × 255 = 76.5, stored as 76 (0x4c).
    const Case cases[] {
        { juce::TextButton::buttonColourId,                           0xff636363, "button" },
        { juce::TextButton::buttonOnColourId,                         0xffff0000, "button on" },
        { juce::TextButton::textColourOnId,                           0xffdddddd, "button text on" },
        { juce::TextButton::textColourOffId,                          0xffffffff, "button text off" },
        { juce::ComboBox::backgroundColourId,                         0xff636363, "combo background" },
        { juce::ComboBox::buttonColourId,                             0xff636363, "combo button" },
        { juce::ComboBox::arrowColourId,                              0xffe5e5e5, "combo arrow, grey 0.9 truncated" },
        { juce::ComboBox::textColourId,                               0xffffffff, "combo text" },
        { juce::DirectoryContentsDisplayComponent::textColourId,      0xffdddddd, "file list text" },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xff4c4c4c, "file list highlight, grey 0.3" },
        { juce::TextEditor::backgroundColourId,                       0xff333333, "text editor background, grey 0.2" },
        { juce::TextEditor::textColourId,                             0xffdddddd, "text editor text" },
        { juce::ListBox::backgroundColourId,                          0xff191919, "list background, grey 0.1" },
        { juce::Label::textColourId,                                  0xffdddddd, "label text" },
    };

    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id).getARGB(), c.argb) << c.what;
}

TEST_F (EditorLayout, BrowsersCoverEachChannelsPhotographAndSelectorsAndStartHidden)
{
    // Each area covers one channel's photograph and selectors. Channel 2's area is channel 1's
    // moved 400 pixels right.
    const Rect areas[] { { 11, 79, 388, 348 }, { 411, 79, 388, 348 } };

    for (int channel = 1; channel <= 2; ++channel)
    {
        SCOPED_TRACE (channel);
        // Requesting a browser creates it if needed; it is then checked before anything uses it.
        auto& browser = rig.browser (channel);

        EXPECT_EQ (browser.getBounds(), toRectangle (areas[channel - 1]));
        EXPECT_FALSE (browser.isVisible());
        EXPECT_FALSE (browser.isEnabled());
        // No file is chosen and the browser starts in the user's home folder.
        EXPECT_EQ (browser.getNumSelectedFiles(), 0);
        EXPECT_EQ (browser.getRoot(), juce::File::getSpecialLocation (juce::File::userHomeDirectory));

        bool labelled = false;
        // The label is found among the browser's direct children by its text, so any label reading
        // exactly "IR File: " passes.
        for (auto* c : browser.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (c))
                labelled = labelled || label->getText() == "IR File: ";
        EXPECT_TRUE (labelled) << "the file name box is labelled \"IR File: \"";
    }
}

TEST (EditorOutput, PanControlsShowOnlyWithTwoOrMoreOutputs)
{
    for (const int outputs : { 1, 2 })
    {
        SCOPED_TRACE (outputs);
        // Each output count builds its own rig, so the two runs share no window.
        EditorRig rig (outputs);
        rig.open();

        for (const auto* name : { "C1Pan FilmStripKnob", "C2Pan FilmStripKnob" })
        {
            auto& pan = rig.child<FilmStripKnob> (name);
            // Visibility and enabled state must agree: with one output both are false, with two
            // both are true.
            EXPECT_EQ (pan.isVisible(), outputs == 2) << name;
            EXPECT_EQ (pan.isEnabled(), outputs == 2) << name;
        }

        // They stay that way: the refresh does not bring them back.
        runMessageLoop (120);
        EXPECT_EQ (rig.child<FilmStripKnob> ("C1Pan FilmStripKnob").isVisible(), outputs == 2);
    }
}

TEST (EditorPresetFolder, IsCreatedInTheApplicationDataFolder)
{
    // The preset folder's expected path: "Quillon3Presets" under the user's application data
    // directory.
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quillon3Presets");
    // Removing the folder first means the next open is the one that must create it.
    folder.deleteRecursively();
    ASSERT_FALSE (folder.exists());

    EditorRig rig;
    rig.open();
    EXPECT_TRUE (folder.isDirectory());

    // An existing folder is left as it is.
    const auto kept = folder.getChildFile ("kept.qlx");
    // A file holding only the settings root element, so the folder is not empty when the editor
    // opens again.
    ASSERT_TRUE (kept.replaceWithText ("<QUILLONSETTINGS/>"));
    // Closing and reopening runs the folder setup again, this time against an existing folder.
    rig.close();
    rig.open();
    EXPECT_TRUE (kept.existsAsFile());
}

TEST (EditorPresetFolder, TheFirstEditorCopiesTheFactoryPresetsBesideTheUsersOwn)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quillon3Presets");
    folder.deleteRecursively();
    // The folder already exists and holds one user file with known text before any editor opens.
    ASSERT_TRUE (folder.createDirectory());
    const auto users = folder.getChildFile ("Tweed Clean.qlx");
    const juce::String usersText = "<QUILLONSETTINGS c1Cabinet=\"0.02\"/>";
    ASSERT_TRUE (users.replaceWithText (usersText));

    EditorRig rig;
    rig.open();
    // Exact text comparison, so even a rewrite with equal settings would fail.
    EXPECT_EQ (users.loadFileAsString(), usersText) << "a user's file is never replaced";

    const auto copied = folder.getChildFile ("1960 Crunch.qlx");
    // presets::read parses the copied factory file. If its settings element is null, the copy is
    // missing or unreadable, and ASSERT stops the test before it is dereferenced.
    const auto contents = presets::read (copied);
    ASSERT_NE (contents.settings, nullptr);
    // Compared as the stored attribute text, so the exact digits the copy holds are part of the
    // expectation.
    EXPECT_EQ (contents.settings->getStringAttribute ("c1Cabinet"), "0.00999999978");

    // Once copied, a preset the user deletes stays deleted.
    ASSERT_TRUE (copied.deleteFile());
    rig.close();
    rig.open();
    EXPECT_FALSE (copied.exists());
}
