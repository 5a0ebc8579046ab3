#pragma once

#include "ArtworkWarmUp.h"
#include "ControlLayout.h"
#include "EditorEffects.h"
#include "EditorSurface.h"
#include "FileDrop.h"
#include "FilmStripKnob.h"
#include "HoverTooltips.h"
#include "ExternalResponseNote.h"
#include "Parameters.h"
#include "PollingPace.h"
#include "PresetLoad.h"
#include "ResponseImport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>

class QuillonAudioProcessor;

/** The plug-in window: two cabinet channels with their selectors, steppers,
    equaliser knobs, bypass lamps, mute, pan and external-response browser, and
    the preset buttons with the master and dynamics knobs above them.

    Everything sits on one content component laid out at 100 %, which the window
    scales by the user's zoom (the background's right-click menu); a host's own
    scale factor applies to the window on top of that. Response files dropped on a
    channel's photograph import into it, presets dropped anywhere load. */
class QuillonAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::ComboBox::Listener,
                                    public juce::Slider::Listener,
                                    public juce::Button::Listener,
                                    public juce::MultiTimer,
                                    public juce::FileBrowserListener,
                                    public juce::FileDragAndDropTarget,
                                    private quillon::PresetLoad::Controls,
                                    private quillon::ResponseImport::Window
{
public:
    static constexpr int refreshTimer = 1;
    /** The refresh looks at the processor this often while something changes, and at
        the slowest once nothing has for a second: a host's change reaches the controls
        within the slowest interval. */
    static constexpr int fastestRefreshMilliseconds = 50;
    static constexpr int slowestRefreshMilliseconds = 100;
    static constexpr const char* presetFolderName = "Quillon3Presets";

    explicit QuillonAudioProcessorEditor (QuillonAudioProcessor& owner);
    ~QuillonAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    /** The window at 100 %, holding every control; the editor shows it zoomed. */
    juce::Component& getContent() noexcept { return *content; }

    /** The zoom in per cent; setting one resizes the window and remembers it for the user. */
    int getZoom() const noexcept { return zoomPercent; }
    void setZoom (int percent);
    /** The background's menu: the zoom choices, the current one ticked; item IDs are the percentages. */
    juce::PopupMenu createZoomMenu() const;
    void showZoomMenu();

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** What the files being dragged would do where they are; nullopt while none are. */
    const std::optional<quillon::DropTarget>& getDropHighlight() const noexcept { return dropHighlight; }

    void comboBoxChanged (juce::ComboBox* selector) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;

    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& event) override;
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File& newRoot) override;

    // The push-button workflows without their dialogs.
    void savePreset (const juce::File& chosen);
    void loadPreset (const juce::File& file);
    void importOrUnload (int channel);
    void pickResponseFile (int channel);

    /** A channel's external-response browser, built the first time anything asks for it:
        the window opens with one only for a channel that plays an external response. */
    juce::FileBrowserComponent& responseBrowser (int channel) override;

    const juce::String& getRememberedResponseName (int channel) const { return rememberedNames[(size_t) channel - 1]; }
    const juce::File& getPresetFolder() const noexcept { return presetFolder; }
    void setEffects (std::unique_ptr<quillon::EditorEffects> replacement) { effects = std::move (replacement); }

private:
    using ImageButton = std::unique_ptr<juce::DrawableButton>;

    /** The window at 100 %: paints the surface under the controls and the drop highlight over them. */
    class Content final : public juce::Component
    {
    public:
        explicit Content (QuillonAudioProcessorEditor& window) : owner (window) {}

        void paint (juce::Graphics& g) override;
        void paintOverChildren (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& event) override;

    private:
        QuillonAudioProcessorEditor& owner;
    };

    void applyZoom();
    void followDrag (const juce::StringArray& files, int x, int y);
    void paintDropHighlight (juce::Graphics& g) const;

    void addSelectors (int channel);
    void addKnobs (int first, int end);
    void hidePansWithoutStereoOutput();
    void addMutes (const juce::Drawable* off, const juce::Drawable* on);
    void addPresetButtons();
    void addSteppers();
    void addBypasses (const juce::Drawable* active, const juce::Drawable* bypassed);
    void addImportButtons();
    void addResponseWorkflows();
    void addBrowser (size_t index);

    // What the preset load and the response import change in the window.
    void presentResponseSource (int channel) override;
    const juce::String& rememberedResponseName (int channel) const override { return getRememberedResponseName (channel); }
    int selectItem (size_t selector, int itemId) override;
    void moveKnob (size_t knob, float position) override;
    void switchToggle (int parameterIndex, bool on) override;

    /** Brings every control in line with the processor's parameters when any changed
        since the last refresh; true if anything shown changed. */
    bool refreshFromProcessor();
    void refreshSelectors (int channel);
    void refreshKnobs (int first, int end);
    juce::Button& toggleFor (int parameterIndex) const;

    quillon::ChannelArtwork artworkOf (int channel) const;

    void setParameterNotifyingHost (int index, float value);
    void writeEngineValue (int index, float value);

    void selectorChanged (size_t index);
    void stepperChanged (size_t index);
    void knobChanged (size_t index);
    /** Sends a knob's value to its parameter and the engine. */
    void applyKnob (size_t index);
    void toggleChanged (juce::Button& button);

    void chooseFile (const char* title, int dialogFlags, std::function<void (const juce::File&)> use);

    QuillonAudioProcessor& quillonProcessor;

    std::unique_ptr<Content> content;
    int zoomPercent;
    quillon::ArtworkWarmUp artworkWarmUp;

    // Children, each owned through its own pointer; indices follow the tables of ControlLayout.h.
    std::array<std::unique_ptr<juce::ComboBox>, quillon::layout::selectors.size()> selectors;
    std::array<std::unique_ptr<FilmStripKnob>, quillon::layout::knobCount> knobs;
    juce::File presetFolder;
    std::unique_ptr<juce::TextButton> saveButton, loadButton;
    std::array<std::unique_ptr<juce::Slider>, quillon::layout::selectors.size()> steppers;
    std::array<ImageButton, quillon::layout::mutes.size()> mutes;
    std::array<ImageButton, quillon::layout::bypasses.size()> bypasses;
    std::array<std::unique_ptr<juce::TextButton>, 2> importButtons;
    int browserFlags = 0;
    std::array<std::unique_ptr<juce::FileBrowserComponent>, 2> browsers;
    std::unique_ptr<juce::WildcardFileFilter> responseFilter;
    const juce::Colour muteOnBackground { 0xaabbbbff };
    const juce::Colour bypassBackground { 0x00000000 };
    quillon::HoverTooltips tooltips { *this };

    std::unique_ptr<quillon::EditorEffects> effects;
    /** What each channel's selectors spelled at their last change, loaded or not. */
    std::array<juce::String, 2> rememberedNames;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<quillon::ResponseImport> responseImport;
    std::unique_ptr<quillon::PresetLoad> presetLoad;
    std::array<std::unique_ptr<quillon::ExternalResponseNote>, 2> responseNotes;

    quillon::PollingPace refreshPace { fastestRefreshMilliseconds, slowestRefreshMilliseconds, 1000 };
    /** The parameter values the controls were last brought in line with; none before the first refresh. */
    std::optional<std::array<float, quillon::parameter::count>> shownParameters;

    quillon::FileDrop fileDrop;
    std::optional<quillon::DropTarget> dropHighlight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillonAudioProcessorEditor)
};
