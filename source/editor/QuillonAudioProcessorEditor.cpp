#include "QuillonAudioProcessorEditor.h"

#include "ControlTexts.h"
#include "EditorFactory.h"
#include "FactoryPresetFiles.h"
#include "IRLoader.h"
#include "PresetFiles.h"
#include "PresetSave.h"
#include "QuillonAudioProcessor.h"
#include "RegularFileInputStream.h"
#include "ResponseNames.h"
#include "TwinImages.h"
#include "ZoomSetting.h"

using namespace quillon;

namespace
{
    // Written into the default look-and-feel, so the browsers' inner controls follow it too.
    void writeColourScheme()
    {
        struct Entry { int id; juce::uint32 argb; };

        // Grey levels are written out: g × 255 truncated (0.9 gives 229), where Colour::greyLevel rounds.
        static constexpr Entry scheme[] {
            { juce::TextButton::buttonColourId,                          0xff636363 },
            { juce::TextButton::buttonOnColourId,                        0xffff0000 },
            { juce::TextButton::textColourOnId,                          0xffdddddd },
            { juce::TextButton::textColourOffId,                         0xffffffff },
            { juce::ComboBox::backgroundColourId,                        0xff636363 },
            { juce::ComboBox::buttonColourId,                            0xff636363 },
            { juce::ComboBox::arrowColourId,                             0xffe5e5e5 },
            { juce::ComboBox::textColourId,                              0xffffffff },
            { juce::DirectoryContentsDisplayComponent::textColourId,     0xffdddddd },
            { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xff4c4c4c },
            { juce::TextEditor::backgroundColourId,                      0xff333333 },
            { juce::TextEditor::textColourId,                            0xffdddddd },
            { juce::ListBox::backgroundColourId,                         0xff191919 },
            { juce::Label::textColourId,                                 0xffdddddd },
        };

        auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();

        for (const auto& entry : scheme)
            lookAndFeel.setColour (entry.id, juce::Colour (entry.argb));
    }

    void addItems (juce::ComboBox& box, layout::List list)
    {
        const auto& texts = layout::itemTexts (list);
        const auto headings = layout::headings (list);
        auto heading = headings.begin();

        for (int i = 0; i < texts.size(); ++i)
        {
            for (; heading != headings.end() && heading->beforeItem == i; ++heading)
                box.addSectionHeading (heading->text);

            box.addItem (texts[i], 10 * (i + 1));
        }
    }

    std::unique_ptr<juce::Drawable> createDrawable (UiImage image)
    {
        return std::make_unique<TwinDrawable> (image);
    }

    // The drop highlight: what a drop would do, drawn over everything.
    const juce::Colour dropAccepted { 0xff3cd23c };
    const juce::Colour dropRefused { 0xffe03030 };
    constexpr int dropOutline = 3;

    int selectorIndex (int channel, int part) noexcept
    {
        return (channel - 1) * layout::selectorsPerChannel + part;
    }
}

//==============================================================================
QuillonAudioProcessorEditor::QuillonAudioProcessorEditor (QuillonAudioProcessor& owner)
    : AudioProcessorEditor (owner), quillonProcessor (owner),
      content (std::make_unique<Content> (*this)), zoomPercent (zoom::remembered()),
      artworkWarmUp (zoomPercent > 100 ? Density::x2 : Density::x1), // a host's own scale may still change it
      effects (std::make_unique<ProcessorEffects> (owner))
{
    setOpaque (true);
    addAndMakeVisible (*content);
    content->setBounds (0, 0, layout::windowWidth, layout::windowHeight);
    applyZoom();
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setMouseClickGrabsKeyboardFocus (false);
    content->setMouseClickGrabsKeyboardFocus (false);

    // A folder that cannot be made goes unreported: the preset dialogs still start from its path.
    presetFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (presetFolderName);
    if (! presetFolder.exists())
        presetFolder.createDirectory();
    presets::copyFactoryPresetsOnce (presetFolder);

    writeColourScheme();

    // Children in the order they stack, the first at the bottom.
    addSelectors (1);
    addKnobs (layout::c1HighPass, layout::masterLevel);
    addSelectors (2);
    addKnobs (layout::masterLevel, layout::knobCount);
    hidePansWithoutStereoOutput();

    const auto muteOff = createDrawable (UiImage::muteOff);
    const auto muteOn = createDrawable (UiImage::muteOn);
    const auto stageActive = createDrawable (UiImage::stageActiveLamp);
    const auto stageBypassed = createDrawable (UiImage::stageBypassedLamp);

    addMutes (muteOff.get(), muteOn.get());
    addPresetButtons();
    addSteppers();
    addBypasses (stageActive.get(), stageBypassed.get());
    addImportButtons();
    addResponseWorkflows();

    startTimer (refreshTimer, refreshPace.interval());

    presentResponseSource (1);
    presentResponseSource (2);
}

QuillonAudioProcessorEditor::~QuillonAudioProcessorEditor()
{
    // The browsers' scanning threads read the shared filter: they go first, after what selects in them.
    presetLoad.reset();
    responseImport.reset();

    for (auto& note : responseNotes)
        note.reset();

    for (auto& browser : browsers)
        browser.reset();
}

//==============================================================================
void QuillonAudioProcessorEditor::addSelectors (int channel)
{
    for (int part = 0; part < layout::selectorsPerChannel; ++part)
    {
        const auto index = selectorIndex (channel, part);
        const auto& row = layout::selectors[(size_t) index];
        auto& box = *(selectors[(size_t) index] = std::make_unique<juce::ComboBox> (row.name));

        content->addAndMakeVisible (box);
        box.setTooltip (row.tooltip);
        box.setEditableText (false);
        box.setJustificationType (juce::Justification::centredLeft);
        box.setTextWhenNothingSelected ({});
        box.setTextWhenNoChoicesAvailable ("(no choices)");
        addItems (box, row.list);
        box.setWantsKeyboardFocus (true);
        box.setMouseClickGrabsKeyboardFocus (true);
        box.addListener (this);
        box.setBounds (row.bounds.toRectangle());
    }
}

void QuillonAudioProcessorEditor::addKnobs (int first, int end)
{
    for (int i = first; i < end; ++i)
    {
        const auto& row = layout::knobs[(size_t) i];
        const auto twin = uiImage (row.strip, Density::x2);
        auto& knob = *(knobs[(size_t) i] = std::make_unique<FilmStripKnob> (uiImageData (row.strip), uiImageSize (row.strip),
                                                                          row.name, row.frames, twin.data, twin.size));
        content->addAndMakeVisible (knob);
        knob.setRange (row.minimum, row.maximum, row.interval);
        knob.setSliderStyle (row.style);
        knob.addListener (this);
        knob.setDoubleClickReturnValue (true, row.doubleClickValue);
        knob.setTooltip (texts::knobTooltip (row.label, row.readout, knob.getValue()));
        knob.setBounds (row.bounds.toRectangle());
    }
}

void QuillonAudioProcessorEditor::hidePansWithoutStereoOutput()
{
    if (quillonProcessor.getTotalNumOutputChannels() >= 2)
        return;

    for (const auto pan : { layout::c1Pan, layout::c2Pan })
    {
        knobs[(size_t) pan]->setVisible (false);
        knobs[(size_t) pan]->setEnabled (false);
    }
}

void QuillonAudioProcessorEditor::addMutes (const juce::Drawable* off, const juce::Drawable* on)
{
    for (size_t i = 0; i < mutes.size(); ++i)
    {
        const auto& row = layout::mutes[i];
        auto& button = *(mutes[i] = std::make_unique<juce::DrawableButton> (row.name, juce::DrawableButton::ImageRaw));

        button.setImages (off, off, off, off, on, on, on, on);
        button.setClickingTogglesState (true);
        content->addAndMakeVisible (button);
        button.setTooltip (row.tooltip);
        // The classic look's translucent light blue behind a pressed key; this JUCE's default look is dark there.
        button.setColour (juce::DrawableButton::backgroundOnColourId, muteOnBackground);
        button.addListener (this);
        button.setBounds (row.bounds.toRectangle());
    }
}

void QuillonAudioProcessorEditor::addPresetButtons()
{
    for (auto [button, row] : { std::pair { &saveButton, &layout::saveButton }, std::pair { &loadButton, &layout::loadButton } })
    {
        auto& b = *(*button = std::make_unique<juce::TextButton> (row->name));

        content->addAndMakeVisible (b);
        b.setTooltip (row->tooltip);
        b.setButtonText (row->text);
        b.setConnectedEdges (row->connectedEdges);
        b.addListener (this);
        b.setBounds (row->bounds.toRectangle());
    }
}

void QuillonAudioProcessorEditor::addSteppers()
{
    for (size_t i = 0; i < steppers.size(); ++i)
    {
        const auto& row = layout::selectors[i];
        auto& slider = *(steppers[i] = std::make_unique<juce::Slider> (row.stepperName));

        content->addAndMakeVisible (slider);
        // Its values are exactly the selector's item IDs: 10, 20, ... up to ten times the item count.
        slider.setRange (10.0, 10.0 * layout::itemTexts (row.list).size(), 10.0);
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
        slider.addListener (this);
        slider.setScrollWheelEnabled (false);
        slider.setBounds (row.stepperBounds.toRectangle());
    }
}

void QuillonAudioProcessorEditor::addBypasses (const juce::Drawable* active, const juce::Drawable* bypassed)
{
    for (size_t i = 0; i < bypasses.size(); ++i)
    {
        const auto& row = layout::bypasses[i];
        auto& button = *(bypasses[i] = std::make_unique<juce::DrawableButton> (row.name, juce::DrawableButton::ImageRaw));

        button.setImages (active, nullptr, nullptr, nullptr, bypassed);
        button.setClickingTogglesState (true);
        content->addAndMakeVisible (button);
        button.setTooltip (texts::bypassTooltip (row.stage, button.getToggleState()));
        button.setColour (juce::DrawableButton::backgroundColourId, bypassBackground);
        button.setColour (juce::DrawableButton::backgroundOnColourId, bypassBackground);
        button.addListener (this);
        button.setBounds (row.bounds.toRectangle());
    }
}

void QuillonAudioProcessorEditor::addImportButtons()
{
    for (size_t i = 0; i < importButtons.size(); ++i)
    {
        const auto& row = layout::externalResponses[i];
        auto& button = *(importButtons[i] = std::make_unique<juce::TextButton> (row.importName));

        content->addAndMakeVisible (button);
        button.setButtonText ("Import IR...");
        button.setTooltip (texts::importTooltip ((int) i + 1));
        button.addListener (this);
        button.setBounds (row.importBounds.toRectangle());
    }
}

void QuillonAudioProcessorEditor::addResponseWorkflows()
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;

    responseFilter = std::make_unique<juce::WildcardFileFilter> (IRLoader::filePatterns, "*", "Impulse responses");
    browserFlags = Flags::openMode | Flags::canSelectFiles | Flags::filenameBoxIsReadOnly;

    responseImport = std::make_unique<ResponseImport> (quillonProcessor, static_cast<ResponseImport::Window&> (*this), effects);
    presetLoad = std::make_unique<PresetLoad> (quillonProcessor, static_cast<PresetLoad::Controls&> (*this), *responseImport, effects);
}

juce::FileBrowserComponent& QuillonAudioProcessorEditor::responseBrowser (int channel)
{
    const auto index = (size_t) channel - 1;

    if (browsers[index] == nullptr)
        addBrowser (index);

    return *browsers[index];
}

void QuillonAudioProcessorEditor::addBrowser (size_t index)
{
    // Built when a channel first needs it: a browser starts a thread that lists its folder,
    // and its first layout measures text, which has the fonts scanned.
    const int channel = (int) index + 1;
    const auto& row = layout::externalResponses[index];

    // A stored file that is gone (or was never chosen: then it is the home folder) opens the home folder.
    const auto stored = quillonProcessor.getExternalFile (channel);
    const bool found = RegularFileInputStream::isRegularFile (stored);
    const auto start = found ? stored : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    auto& browser = *(browsers[index] = std::make_unique<juce::FileBrowserComponent> (browserFlags, start, responseFilter.get(), nullptr));
    browser.setName (row.browserName);

    if (found)
        responseImport->selectStoredFile (channel);

    // It covers the channel's photograph and selectors while the channel plays an external response.
    const bool external = quillonProcessor.isExternalLoaded (channel);
    browser.setEnabled (external);
    browser.setVisible (external);
    content->addChildComponent (browser);
    browser.addListener (this);
    browser.setBounds (row.browserBounds.toRectangle());
    browser.setFilenameBoxLabel ("IR File: ");

    responseNotes[index] = std::make_unique<ExternalResponseNote> (browser, channel);
    responseNotes[index]->update (quillonProcessor);
}

void QuillonAudioProcessorEditor::presentResponseSource (int channel)
{
    const bool external = quillonProcessor.isExternalLoaded (channel);

    for (int part = 0; part < layout::selectorsPerChannel; ++part)
    {
        for (juce::Component* c : { static_cast<juce::Component*> (selectors[(size_t) selectorIndex (channel, part)].get()),
                                    static_cast<juce::Component*> (steppers[(size_t) selectorIndex (channel, part)].get()) })
        {
            c->setEnabled (! external);
            c->setVisible (! external);
        }
    }

    if (external || browsers[(size_t) channel - 1] != nullptr)
    {
        auto& browser = responseBrowser (channel);
        browser.setEnabled (external);
        browser.setVisible (external);
    }

    auto& importButton = *importButtons[(size_t) channel - 1];
    importButton.setButtonText (external ? "Unload IR..." : "Import IR...");
    importButton.setTooltip (external ? texts::unloadTooltip (channel) : texts::importTooltip (channel));

    repaint();
}

//==============================================================================
quillon::ChannelArtwork QuillonAudioProcessorEditor::artworkOf (int channel) const
{
    ChannelArtwork artwork { quillonProcessor.isExternalLoaded (channel), {} };

    for (int part = 0; part < layout::selectorsPerChannel; ++part)
        artwork.selectorTexts[part] = selectors[(size_t) selectorIndex (channel, part)]->getText();

    return artwork;
}

void QuillonAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only a rounded zoom's spare pixel at the edges shows the window itself.
    g.fillAll (juce::Colours::black);
}

void QuillonAudioProcessorEditor::Content::paint (juce::Graphics& g)
{
    // Everything drawn comes after this, the knobs included: the pictures are decoded by now.
    owner.artworkWarmUp.finish();
    paintEditorSurface (g, owner.artworkOf (1), owner.artworkOf (2));
}

void QuillonAudioProcessorEditor::Content::paintOverChildren (juce::Graphics& g)
{
    owner.paintDropHighlight (g);
}

void QuillonAudioProcessorEditor::Content::mouseDown (const juce::MouseEvent& event)
{
    // Only clicks on the background get here: every control takes its own.
    if (event.mods.isPopupMenu())
        owner.showZoomMenu();
}

//==============================================================================
void QuillonAudioProcessorEditor::applyZoom()
{
    const auto scale = (float) zoomPercent / 100.0f;

    // The content keeps its 100 % bounds: every child's bounds and every click scale with it exactly.
    content->setTransform (juce::AffineTransform::scale (scale));
    setSize (juce::roundToInt (layout::windowWidth * scale), juce::roundToInt (layout::windowHeight * scale));
}

void QuillonAudioProcessorEditor::setZoom (int percent)
{
    if (! zoom::isChoice (percent))
        return;

    zoom::remember (percent); // unwritable settings only cost the next window its zoom

    if (percent != zoomPercent)
    {
        zoomPercent = percent;
        applyZoom();
    }
}

juce::PopupMenu QuillonAudioProcessorEditor::createZoomMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Zoom");

    for (const int percent : zoom::choices)
        menu.addItem (percent, juce::String (percent) + " %", true, percent == zoomPercent);

    return menu;
}

void QuillonAudioProcessorEditor::showZoomMenu()
{
    // Drawn at the window's own scale, at the pointer.
    const auto options = juce::PopupMenu::Options().withTargetComponent (content.get()).withMousePosition();

    createZoomMenu().showMenuAsync (options, [window = juce::Component::SafePointer (this)] (int chosen)
    {
        if (window != nullptr && chosen != 0)
            window->setZoom (chosen);
    });
}

//==============================================================================
bool QuillonAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    // Every drag, so that the highlight can also say when a drop would do nothing.
    return true;
}

void QuillonAudioProcessorEditor::followDrag (const juce::StringArray& files, int x, int y)
{
    const auto target = fileDrop.targetAt (files, content->getLocalPoint (this, juce::Point<int> (x, y)));

    if (! dropHighlight || dropHighlight->area != target.area || dropHighlight->accepted() != target.accepted())
        content->repaint();

    dropHighlight = target;
}

void QuillonAudioProcessorEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    followDrag (files, x, y);
}

void QuillonAudioProcessorEditor::fileDragMove (const juce::StringArray& files, int x, int y)
{
    followDrag (files, x, y);
}

void QuillonAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    fileDrop.end();
    dropHighlight.reset();
    content->repaint();
}

void QuillonAudioProcessorEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    const auto target = fileDrop.targetAt (files, content->getLocalPoint (this, juce::Point<int> (x, y)));
    fileDragExit (files);

    switch (target.action)
    {
        case DropTarget::Action::importResponse:
            responseImport->importFile (target.channel, target.file);
            repaint();
            break;

        case DropTarget::Action::loadPreset:
            // Once the drop is over: a preset that fails shows an alert, and the program
            // the file came from waits until the drop has returned.
            juce::MessageManager::callAsync ([window = juce::Component::SafePointer (this), file = target.file]
            {
                if (window != nullptr)
                    window->loadPreset (file);
            });
            break;

        case DropTarget::Action::nothing:
            break;
    }
}

void QuillonAudioProcessorEditor::paintDropHighlight (juce::Graphics& g) const
{
    if (! dropHighlight)
        return;

    g.setColour (dropHighlight->accepted() ? dropAccepted : dropRefused);
    g.drawRect (dropHighlight->area, dropOutline);
}

//==============================================================================
void QuillonAudioProcessorEditor::timerCallback (int timerID)
{
    if (timerID != refreshTimer)
        return;

    if (const auto next = refreshPace.afterLook (refreshFromProcessor()); next != getTimerInterval (refreshTimer))
        startTimer (refreshTimer, next);
}

bool QuillonAudioProcessorEditor::refreshFromProcessor()
{
    bool noteChanged = false;

    for (auto& note : responseNotes)
        noteChanged = (note != nullptr && note->update (quillonProcessor)) || noteChanged;

    std::array<float, parameter::count> values;
    for (int i = 0; i < parameter::count; ++i)
        values[(size_t) i] = quillonProcessor.getParameterValue (i);

    // Nothing to bring in line: every control changed through a parameter since.
    if (values == shownParameters)
        return noteChanged;

    shownParameters = values;

    refreshSelectors (1);
    refreshKnobs (layout::c1HighPass, layout::c2HighPass);
    refreshKnobs (layout::c2HighPass, layout::masterLevel);
    refreshSelectors (2);
    refreshKnobs (layout::masterLevel, layout::c1Pan);

    for (const int index : { parameter::c1Mute, parameter::c2Mute,
                             parameter::c1HPFBypass, parameter::c1LMFBypass, parameter::c1HMFBypass, parameter::c1LPFBypass,
                             parameter::c2HPFBypass, parameter::c2LMFBypass, parameter::c2HMFBypass, parameter::c2LPFBypass })
    {
        const float p = quillonProcessor.getParameterValue (index);
        toggleFor (index).setToggleState (p != 0.0f, juce::sendNotification); // a NaN counts as on
    }

    // Pan tooltips follow through the slider's own change notification.
    for (const auto pan : { layout::c1Pan, layout::c2Pan })
    {
        const auto& row = layout::knobs[(size_t) pan];
        const float p = quillonProcessor.getParameterValue (row.parameter);
        knobs[(size_t) pan]->setValue ((float) row.minimum + ((float) row.maximum - (float) row.minimum) * p,
                                       juce::sendNotificationAsync);
    }

    return true;
}

void QuillonAudioProcessorEditor::refreshSelectors (int channel)
{
    for (int part = 0; part < layout::selectorsPerChannel; ++part)
    {
        const auto index = (size_t) selectorIndex (channel, part);
        const auto id = selectionNumber (quillonProcessor.getParameterValue (layout::selectors[index].parameter));

        selectors[index]->setSelectedId (id, juce::sendNotificationAsync);
        steppers[index]->setValue (id, juce::sendNotificationAsync);
    }
}

void QuillonAudioProcessorEditor::refreshKnobs (int first, int end)
{
    for (int i = first; i < end; ++i)
    {
        const auto& row = layout::knobs[(size_t) i];
        auto& knob = *knobs[(size_t) i];
        const float p = quillonProcessor.getParameterValue (row.parameter);

        knob.setValue ((float) row.minimum + ((float) row.maximum - (float) row.minimum) * p, juce::sendNotificationAsync);
        knob.setTooltip (texts::knobTooltip (row.label, row.readout, knob.getValue()));
    }
}

juce::Button& QuillonAudioProcessorEditor::toggleFor (int parameterIndex) const
{
    for (size_t i = 0; i < mutes.size(); ++i)
        if (layout::mutes[i].parameter == parameterIndex)
            return *mutes[i];

    for (size_t i = 0; i < bypasses.size(); ++i)
        if (layout::bypasses[i].parameter == parameterIndex)
            return *bypasses[i];

    jassertfalse;
    return *bypasses.front();
}

//==============================================================================
void QuillonAudioProcessorEditor::setParameterNotifyingHost (int index, float value)
{
    quillonProcessor.setStoredValueNotifyingHost (index, value);
}

void QuillonAudioProcessorEditor::writeEngineValue (int index, float value)
{
    if (auto* engineValue = quillonProcessor.getEngineValues().forParameter (index))
        writeShared (*engineValue, value);
}

//==============================================================================
void QuillonAudioProcessorEditor::comboBoxChanged (juce::ComboBox* selector)
{
    for (size_t i = 0; i < selectors.size(); ++i)
        if (selectors[i].get() == selector)
            selectorChanged (i);
}

void QuillonAudioProcessorEditor::selectorChanged (size_t index)
{
    auto& selector = *selectors[index];
    const int channel = (int) index / layout::selectorsPerChannel + 1;
    const int id = selector.getSelectedId();

    setParameterNotifyingHost (layout::selectors[index].parameter, (float) id / 1000.0f);

    juce::StringArray parts;
    for (int part = 0; part < layout::selectorsPerChannel; ++part)
        parts.add (selectors[(size_t) selectorIndex (channel, part)]->getText());

    const auto name = parts.joinIntoString (" ");
    auto& remembered = rememberedNames[(size_t) channel - 1];

    if (name == remembered)
        return;

    remembered = name;

    // An external response keeps playing; the name waits for the unload.
    if (quillonProcessor.isExternalLoaded (channel))
        return;

    effects->loadBuiltInResponse (channel, name);
    steppers[index]->setValue (id, juce::sendNotificationAsync);
    repaint();
}

void QuillonAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    for (size_t i = 0; i < steppers.size(); ++i)
        if (steppers[i].get() == slider)
            return stepperChanged (i);

    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobs[i].get() == slider)
            return knobChanged (i);
}

void QuillonAudioProcessorEditor::stepperChanged (size_t index)
{
    auto& selector = *selectors[index];

    // The selector's change message then loads the response, when the name is new.
    selector.setSelectedId ((int) steppers[index]->getValue(), juce::sendNotificationAsync);
    setParameterNotifyingHost (layout::selectors[index].parameter, (float) selector.getSelectedId() / 1000.0f);
}

void QuillonAudioProcessorEditor::knobChanged (size_t index)
{
    const auto& row = layout::knobs[index];
    auto& knob = *knobs[index];
    const auto tooltip = texts::knobTooltip (row.label, row.readout, knob.getValue());

    if (row.readout == texts::Readout::pan)
    {
        knob.setTooltip (tooltip);
        applyKnob (index);
        return;
    }

    applyKnob (index);
    knob.setTooltip (tooltip);
}

void QuillonAudioProcessorEditor::applyKnob (size_t index)
{
    const auto& row = layout::knobs[index];
    const float v = (float) knobs[index]->getValue();

    setParameterNotifyingHost (row.parameter, (v - (float) row.minimum) / ((float) row.maximum - (float) row.minimum));

    // The processor derives the pan positions from their parameters.
    if (row.readout != texts::Readout::pan)
        writeEngineValue (row.parameter, v);
}

//==============================================================================
void QuillonAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == saveButton.get())
        return chooseFile ("Save preset to the desired location...",
                           juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                               | juce::FileBrowserComponent::warnAboutOverwriting,
                           [this] (const juce::File& f) { savePreset (f); });

    if (button == loadButton.get())
        return chooseFile ("Select the preset you want to load...",
                           juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                           [this] (const juce::File& f) { loadPreset (f); });

    for (size_t i = 0; i < importButtons.size(); ++i)
        if (button == importButtons[i].get())
            return importOrUnload ((int) i + 1);

    toggleChanged (*button);
}

void QuillonAudioProcessorEditor::toggleChanged (juce::Button& button)
{
    const bool on = button.getToggleState();
    const float value = on ? 1.0f : 0.0f;

    for (size_t i = 0; i < mutes.size(); ++i)
    {
        if (mutes[i].get() == &button)
        {
            setParameterNotifyingHost (layout::mutes[i].parameter, value);
            writeEngineValue (layout::mutes[i].parameter, value);
        }
    }

    for (size_t i = 0; i < bypasses.size(); ++i)
    {
        if (bypasses[i].get() == &button)
        {
            writeEngineValue (layout::bypasses[i].parameter, value);
            button.setTooltip (texts::bypassTooltip (layout::bypasses[i].stage, on));
            setParameterNotifyingHost (layout::bypasses[i].parameter, value);
        }
    }
}

void QuillonAudioProcessorEditor::chooseFile (const char* title, int dialogFlags, std::function<void (const juce::File&)> use)
{
    // The chooser outlives this call; a cancelled dialog hands back no file.
    chooser = std::make_unique<juce::FileChooser> (title, presetFolder, presets::pattern, true);
    chooser->launchAsync (dialogFlags, [use = std::move (use)] (const juce::FileChooser& fc)
    {
        if (const auto chosen = fc.getResult(); chosen != juce::File())
            use (chosen);
    });
}

//==============================================================================
void QuillonAudioProcessorEditor::savePreset (const juce::File& chosen)
{
    presets::save (quillonProcessor.getStoredSettings(), chosen, *effects);
}

void QuillonAudioProcessorEditor::loadPreset (const juce::File& file)
{
    presetLoad->load (file);
}

int QuillonAudioProcessorEditor::selectItem (size_t selector, int itemId)
{
    selectors[selector]->setSelectedId (itemId, juce::sendNotificationAsync);
    return selectors[selector]->getSelectedId();
}

void QuillonAudioProcessorEditor::moveKnob (size_t knob, float position)
{
    const auto& row = layout::knobs[knob];

    knobs[knob]->setValue ((float) row.minimum + ((float) row.maximum - (float) row.minimum) * position, juce::sendNotificationAsync);
    applyKnob (knob);
}

void QuillonAudioProcessorEditor::switchToggle (int parameterIndex, bool on)
{
    toggleFor (parameterIndex).setToggleState (on, juce::sendNotification);
}

//==============================================================================
void QuillonAudioProcessorEditor::importOrUnload (int channel)
{
    responseImport->importOrUnload (channel);
    repaint();
}

void QuillonAudioProcessorEditor::pickResponseFile (int channel)
{
    responseImport->pickResponseFile (channel);
}

void QuillonAudioProcessorEditor::selectionChanged()
{
    repaint();
}

void QuillonAudioProcessorEditor::fileClicked (const juce::File&, const juce::MouseEvent& event)
{
    // The browser the click came from, whatever transform a host puts on the window.
    for (size_t i = 0; i < browsers.size(); ++i)
        if (browsers[i] != nullptr && browsers[i]->isParentOf (event.eventComponent))
            pickResponseFile ((int) i + 1);
}

void QuillonAudioProcessorEditor::fileDoubleClicked (const juce::File&) {}
void QuillonAudioProcessorEditor::browserRootChanged (const juce::File&) {}

juce::AudioProcessorEditor* createQuillonEditor (QuillonAudioProcessor& processor)
{
    return new QuillonAudioProcessorEditor (processor);
}
