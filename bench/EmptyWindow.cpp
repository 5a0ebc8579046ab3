// An empty JUCE window of the editor's size in a title-barred window like the
// Standalone's: what JUCE's own machinery costs an idle window, the floor that
// bench/idle_window.py measures the Standalone against.
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    class EmptyContent final : public juce::Component
    {
    public:
        EmptyContent() { setSize (810, 600); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };

    class EmptyWindow final : public juce::DocumentWindow
    {
    public:
        EmptyWindow()
            : DocumentWindow ("Empty window", juce::Colours::black, minimiseButton | closeButton)
        {
            setContentOwned (new EmptyContent(), true);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
        }

        void closeButtonPressed() override { juce::JUCEApplication::quit(); }
    };

    class EmptyWindowApplication final : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return "Empty window"; }
        const juce::String getApplicationVersion() override { return "1"; }
        void initialise (const juce::String&) override { window = std::make_unique<EmptyWindow>(); }
        void shutdown() override { window = nullptr; }

    private:
        std::unique_ptr<EmptyWindow> window;
    };
}

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new EmptyWindowApplication(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
