#include "StrictXml.h"

#include <expat.h>

#include <limits>
#include <vector>

namespace quillon
{

namespace
{
    /** Builds JUCE's element tree as expat reports elements, attributes and text. */
    class TreeBuilder
    {
    public:
        explicit TreeBuilder (XML_Parser p) : parser (p)
        {
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
            XML_SetCharacterDataHandler (parser, characterData);
            XML_SetStartDoctypeDeclHandler (parser, refuseDoctype);
        }

        std::unique_ptr<juce::XmlElement> takeRoot() { return std::move (root); }

    private:
        static TreeBuilder& of (void* data) { return *static_cast<TreeBuilder*> (data); }

        static void XMLCALL startElement (void* data, const XML_Char* name, const XML_Char** attributes)
        {
            auto& builder = of (data);
            auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

            for (auto** a = attributes; *a != nullptr; a += 2)
                element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])), juce::String::fromUTF8 (a[1]));

            auto* raw = element.get();

            if (builder.open.empty())
                builder.root = std::move (element);
            else
                builder.open.back()->addChildElement (element.release());

            builder.open.push_back (raw);
        }

        static void XMLCALL endElement (void* data, const XML_Char*)
        {
            of (data).open.pop_back();
        }

        static void XMLCALL characterData (void* data, const XML_Char* text, int length)
        {
            auto& builder = of (data);
            const auto content = juce::String::fromUTF8 (text, length);

            // Layout white space carries nothing in our formats; outside the root there is no other text.
            if (! builder.open.empty() && content.containsNonWhitespaceChars())
                builder.open.back()->addTextElement (content);
        }

        static void XMLCALL refuseDoctype (void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            XML_StopParser (of (data).parser, XML_FALSE);
        }

        XML_Parser parser;
        std::unique_ptr<juce::XmlElement> root;
        std::vector<juce::XmlElement*> open;
    };

    struct ParserDeleter
    {
        void operator() (XML_Parser p) const { XML_ParserFree (p); }
    };
}

std::unique_ptr<juce::XmlElement> parseStrictXml (const char* text, size_t length)
{
    if (text == nullptr || length > (size_t) std::numeric_limits<int>::max())
        return {};

    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate (nullptr));

    if (parser == nullptr)
        return {};

    TreeBuilder builder (parser.get());

    if (XML_Parse (parser.get(), text, (int) length, XML_TRUE) != XML_STATUS_OK)
        return {};

    return builder.takeRoot();
}

} // namespace quillon
