// The zoom: the window and every control scale exactly, real pointer events reach
// the same controls at every zoom in both channels, the zoom is chosen from the
// background's menu, a host's scale multiplies with it, and it is remembered for
// the user without ever entering a project or a preset.
#include "BehaviourRig.h"

#include "ControlLayout.h"
#include "RegularFileInputStream.h"
#include "XErrors.h"

#include <sys/stat.h>

using namespace quillon;
using namespace quillon::test;

namespace
{
    float scaleOf (int percent) { return (float) percent / 100.0f; }

    juce::Rectangle<float> scaled (layout::Bounds b, float scale)
    {
        return { (float) b.x * scale, (float) b.y * scale, (float) b.width * scale, (float) b.height * scale };
    }

    juce::Point<float> centreOf (layout::Bounds b, float scale) { return scaled (b, scale).getCentre(); }

    /** Every control by name with its place at 100 %. */
    std::vector<std::pair<juce::String, layout::Bounds>> everyControl()
    {
        std::vector<std::pair<juce::String, layout::Bounds>> all;
        for (const auto& s : layout::selectors)
        {
            all.emplace_back (s.name, s.bounds);
            all.emplace_back (s.stepperName, s.stepperBounds);
        }
        for (const auto& k : layout::knobs)
            all.emplace_back (juce::String (k.name) + " FilmStripKnob", k.bounds);
        for (const auto& m : layout::mutes)
            all.emplace_back (m.name, m.bounds);
        for (const auto& b : layout::bypasses)
            all.emplace_back (b.name, b.bounds);
        for (const auto* p : { &layout::saveButton, &layout::loadButton })
            all.emplace_back (p->name, p->bounds);
        for (const auto& e : layout::externalResponses)
        {
            all.emplace_back (e.importName, e.importBounds);
            all.emplace_back (e.browserName, e.browserBounds);
        }
        return all;
    }

    /** Pointer events through the window's peer, as the platform hands them over. */
    class Pointer
    {
    public:
        explicit Pointer (juce::Component& window) : peer (*window.getPeer()) {}

        void click (juce::Point<float> at, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
        {
            send (at, button);
            send (at, {});
            runMessageLoop (60);
        }

        void drag (juce::Point<float> from, juce::Point<float> to)
        {
            for (int step = 0; step <= 10; ++step)
                send (from + (to - from) * ((float) step / 10.0f), juce::ModifierKeys::leftButtonModifier);
            send (to, {});
            runMessageLoop (60);
        }

    private:
        void send (juce::Point<float> at, juce::ModifierKeys buttons)
        {
            time += 1000; // far apart: never a double click
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        }

        juce::ComponentPeer& peer;
        juce::int64 time = juce::Time::currentTimeMillis();
    };

    /** An editor at a zoom, on the (virtual) screen so that pointer events reach it. */
    struct ShownRig : BehaviourRig
    {
        explicit ShownRig (int percent)
        {
            ignoreXErrors();
            editor->setZoom (percent);
            editor->addToDesktop (0);
            editor->setVisible (true);
            settle();
        }

        Pointer pointer() { return Pointer (*editor); }
    };

    bool menuIsOpen()
    {
        return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
    }
}

TEST (EditorZoom, TheWindowAndEveryControlScaleExactly)
{
    FreshZoomSetting fresh;
    EditorRig rig;
    auto& editor = rig.open();
    EXPECT_EQ (editor.getZoom(), 100);
    rig.browser (1);
    rig.browser (2);

    for (const int percent : zoom::choices)
    {
        SCOPED_TRACE (juce::String (percent) + " %");
        editor.setZoom (percent);
        const auto scale = scaleOf (percent);

        EXPECT_EQ (editor.getZoom(), percent);
        EXPECT_EQ (editor.getWidth(), juce::roundToInt (810 * scale));
        EXPECT_EQ (editor.getHeight(), juce::roundToInt (600 * scale));
        EXPECT_EQ (editor.getLocalArea (&editor.getContent(), editor.getContent().getLocalBounds().toFloat()),
                   juce::Rectangle<float> (0.0f, 0.0f, 810 * scale, 600 * scale));

        for (const auto& [name, bounds] : everyControl())
        {
            SCOPED_TRACE (name);
            auto& control = rig.child<juce::Component> (name);
            EXPECT_EQ (editor.getLocalArea (&control, control.getLocalBounds().toFloat()), scaled (bounds, scale));
        }
    }
}

TEST (EditorZoom, AnOfferedZoomIsTheOnlyOneTaken)
{
    FreshZoomSetting fresh;
    EditorRig rig;
    auto& editor = rig.open();
    editor.setZoom (150);

    for (const int percent : { 0, 50, 99, 101, 175, 300, -100 })
    {
        editor.setZoom (percent);
        EXPECT_EQ (editor.getZoom(), 150) << percent;
        EXPECT_EQ (editor.getWidth(), 1215) << percent;
    }
}

TEST (EditorZoom, ClicksAndDragsReachTheirControlsInBothChannels)
{
    FreshZoomSetting fresh;

    for (const int percent : { 100, 150, 200 })
    {
        SCOPED_TRACE (juce::String (percent) + " %");
        const auto scale = scaleOf (percent);
        ShownRig rig (percent);
        auto pointer = rig.pointer();

        // Mutes and a bypass of each channel.
        for (const auto& mute : layout::mutes)
            pointer.click (centreOf (mute.bounds, scale));
        EXPECT_EQ (rig.parameter (parameter::c1Mute), 1.0f);
        EXPECT_EQ (rig.parameter (parameter::c2Mute), 1.0f);

        pointer.click (centreOf (layout::bypasses[3].bounds, scale));  // C1HMFBypass
        pointer.click (centreOf (layout::bypasses[6].bounds, scale));  // C2LMFBypass
        EXPECT_EQ (rig.parameter (parameter::c1HMFBypass), 1.0f);
        EXPECT_EQ (rig.parameter (parameter::c2LMFBypass), 1.0f);
        EXPECT_EQ (rig.parameter (parameter::c1LMFBypass), 0.0f);

        // The "+" half of each channel's cabinet and distance steppers: one step each.
        for (const int stepper : { 0, 3, 4, 7 })
        {
            const auto b = layout::selectors[(size_t) stepper].stepperBounds;
            pointer.click ({ ((float) b.x + 0.75f * (float) b.width) * scale, ((float) b.y + 0.5f * (float) b.height) * scale });
        }
        runMessageLoop (150);
        for (const int index : { parameter::c1Cabinet, parameter::c1MicDistance, parameter::c2Cabinet, parameter::c2MicDistance })
            EXPECT_EQ (rig.parameter (index), 0.02f) << parameter::table[(size_t) index].name;

        // A knob dragged up by 50 of its own pixels goes a fifth of its range at every zoom.
        for (const auto knob : { layout::c1Level, layout::c2Level })
        {
            const auto from = centreOf (layout::knobs[(size_t) knob].bounds, scale);
            pointer.drag (from, from - juce::Point<float> (0.0f, 50.0f * scale));
        }
        EXPECT_FLOAT_EQ (rig.parameter (parameter::c1Level), 0.7f);
        EXPECT_FLOAT_EQ (rig.parameter (parameter::c2Level), 0.7f);
    }
}

TEST (EditorZoom, EachChannelsBrowserTakesTheClickedFile)
{
    FreshZoomSetting fresh;
    Scratch scratch;
    const auto response = scratch.write ("cabinet.wav", "RIFF");

    for (const int percent : { 100, 150, 200 })
    {
        const auto scale = scaleOf (percent);
        ShownRig rig (percent);
        auto pointer = rig.pointer();

        for (const int channel : { 1, 2 })
        {
            rig.editor->importOrUnload (channel);
            highlight (rig, channel, response); // the list has read the folder
        }

        for (const int channel : { 2, 1 })
        {
            SCOPED_TRACE (juce::String (percent) + " %, channel " + juce::String (channel));
            rig.forget();
            rig.processor.setExternalFile (1, {});
            rig.processor.setExternalFile (2, {});

            // The first row of the list, below the browser's folder box.
            pointer.click (juce::Point<float> (channel == 1 ? 100.0f : 500.0f, 127.0f) * scale);

            ASSERT_NO_FATAL_FAILURE (expectImportedInto (rig, channel, response));
        }
    }
}

TEST (EditorZoom, TheBackgroundsMenuChoosesTheZoom)
{
    FreshZoomSetting fresh;
    ShownRig rig (100);

    const auto menu = rig.editor->createZoomMenu();
    std::vector<std::string> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSectionHeader)
            items.push_back (it.getItem().text.toStdString() + (it.getItem().isTicked ? " ticked" : ""));
    EXPECT_EQ (items, (std::vector<std::string> { "75 %", "100 % ticked", "125 %", "150 %", "200 %" }));

    // A right-click on a control is the control's own.
    auto pointer = rig.pointer();
    pointer.click (centreOf (layout::knobs[layout::c2Level].bounds, 1.0f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (menuIsOpen());

    // On the background: the menu, and the fourth choice taken from it with the keyboard.
    pointer.click ({ 560.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (menuIsOpen());
    auto* menuWindow = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    for (int i = 0; i < 4; ++i)
        menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoopUntil ([&] { return rig.editor->getZoom() != 100; }, 2000);

    EXPECT_EQ (rig.editor->getZoom(), 150);
    EXPECT_EQ (rig.editor->getWidth(), 1215);
    EXPECT_FALSE (menuIsOpen());

    // And at 150 % the background is still the background.
    pointer.click (juce::Point<float> (560.0f, 20.0f) * 1.5f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (menuIsOpen());
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoopUntil ([] { return ! menuIsOpen(); }, 2000);
}

TEST (EditorZoom, AHostsScaleMultipliesWithTheZoom)
{
    FreshZoomSetting fresh;

    struct Case { float host; int percent; };
    for (const auto c : { Case { 1.0f, 150 }, Case { 1.5f, 100 }, Case { 1.5f, 200 }, Case { 2.0f, 75 } })
    {
        SCOPED_TRACE (juce::String (c.host) + " x " + juce::String (c.percent) + " %");
        EditorRig rig;
        rig.open();
        rig.editor->setZoom (c.percent);
        rig.browser (2);

        // As a host's wrapper holds the window: inside a component of its own, scaled by the editor's transform.
        juce::Component host;
        host.setSize (2000, 1500);
        host.setVisible (true);
        host.addAndMakeVisible (*rig.editor);
        rig.editor->setScaleFactor (c.host);
        const auto scale = c.host * scaleOf (c.percent);

        for (const auto* name : { "C1Cabinet", "C2Cabinet", "C2FileBrowser" })
        {
            auto& control = rig.child<juce::Component> (name);
            const auto area = host.getLocalArea (&control, control.getLocalBounds().toFloat());
            const auto expected = scaled ({ control.getX(), control.getY(), control.getWidth(), control.getHeight() }, scale);
            EXPECT_NEAR (area.getX(), expected.getX(), 1e-3) << name;
            EXPECT_NEAR (area.getY(), expected.getY(), 1e-3) << name;
            EXPECT_NEAR (area.getRight(), expected.getRight(), 1e-3) << name;
            EXPECT_NEAR (area.getBottom(), expected.getBottom(), 1e-3) << name;
        }

        auto& cabinet = rig.child<juce::Component> ("C2Cabinet");
        const auto* hit = host.getComponentAt (centreOf (layout::selectors[4].bounds, scale).toInt());
        EXPECT_TRUE (hit == &cabinet || cabinet.isParentOf (hit));

        host.removeChildComponent (rig.editor.get());
    }
}

TEST (EditorZoom, IsRememberedForTheUserAndNeverInTheStateOrPresets)
{
    FreshZoomSetting fresh;
    Scratch scratch;
    BehaviourRig rig;

    juce::MemoryBlock before, after;
    rig.processor.getStateInformation (before);
    rig.editor->savePreset (scratch.folder.getChildFile ("before.qlx"));

    rig.editor->setZoom (200);
    rig.settle();

    rig.processor.getStateInformation (after);
    rig.editor->savePreset (scratch.folder.getChildFile ("after.qlx"));
    EXPECT_EQ (after, before) << "the host state is byte for byte the same";
    EXPECT_EQ (scratch.folder.getChildFile ("after.qlx").loadFileAsString(),
               scratch.folder.getChildFile ("before.qlx").loadFileAsString());
    EXPECT_TRUE (zoom::settingsFile().existsAsFile());
    EXPECT_EQ (zoom::settingsFile().getParentDirectory(), rig.editor->getPresetFolder().getParentDirectory())
        << "beside the preset folder";

    // The next window, of this processor or another, opens at the user's zoom.
    rig.close();
    auto& reopened = rig.open();
    EXPECT_EQ (reopened.getZoom(), 200);
    EXPECT_EQ (reopened.getWidth(), 1620);
    EXPECT_EQ (reopened.getHeight(), 1200);

    EditorRig other;
    EXPECT_EQ (other.open().getZoom(), 200);

    // A state restored into the processor does not carry a zoom either.
    rig.processor.setStateInformation (before.getData(), (int) before.getSize());
    runMessageLoop (120);
    EXPECT_EQ (reopened.getZoom(), 200);
}

TEST (EditorZoom, ASettingsFileWithoutAnOfferedZoomOpensAt100)
{
    FreshZoomSetting fresh;
    const auto file = zoom::settingsFile();

    auto settingsWith = [] (const char* value)
    {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"zoom\" val=\"")
             + value + "\"/>\n</PROPERTIES>\n";
    };

    struct Case { juce::String text; int zoom; };
    const Case cases[] {
        { settingsWith ("125"), 125 },
        { settingsWith ("75"), 75 },
        { settingsWith ("300"), 100 },
        { settingsWith ("150.5"), 100 },
        { settingsWith ("150 %"), 100 },
        { settingsWith (""), 100 },
        { "<PROPERTIES><VALUE name=\"zoom\" val=\"150\"", 100 },  // cut short
        { "not xml at all", 100 },
        { "", 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ASSERT_TRUE (file.replaceWithText (c.text));
        EditorRig rig;
        EXPECT_EQ (rig.open().getZoom(), c.zoom);
        EXPECT_EQ (rig.editor->getWidth(), juce::roundToInt (810 * scaleOf (c.zoom)));
    }

    // A pipe or an oversized file in its place is not read (a pipe would stall the
    // window's opening for ever), and choosing a zoom leaves it as it is.
    const auto pipePath = file.getFullPathName();
    file.deleteFile();
    ASSERT_EQ (::mkfifo (pipePath.toRawUTF8(), 0600), 0);
    {
        EditorRig rig;
        EXPECT_EQ (rig.open().getZoom(), 100);
        rig.editor->setZoom (150);
        EXPECT_EQ (rig.editor->getZoom(), 150) << "the window zooms all the same";
    }
    EXPECT_FALSE (RegularFileInputStream::isRegularFile (file)) << "the pipe is still there";
    file.deleteFile();

    ASSERT_TRUE (file.replaceWithText (settingsWith ("150") + juce::String::repeatedString (" ", 1 << 17)));
    const auto oversized = file.getSize();
    {
        EditorRig rig;
        EXPECT_EQ (rig.open().getZoom(), 100);
        rig.editor->setZoom (125);
    }
    EXPECT_EQ (file.getSize(), oversized);

    // Choosing a zoom keeps whatever else the file holds.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                       "  <VALUE name=\"other\" val=\"kept\"/>\n</PROPERTIES>\n"));
    EditorRig rig;
    rig.open().setZoom (125);
    EXPECT_TRUE (file.loadFileAsString().contains ("name=\"other\" val=\"kept\""));
    EXPECT_EQ (zoom::remembered(), 125);
}
