#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace quillon
{

/** Reads a whole XML document with expat, a strict and widely fuzzed parser: the root
    element with its attributes and children, or nullptr unless the document is well
    formed from its first byte to its last. Nothing is taken from a document cut short
    or broken. A document type declaration is not part of our formats and is refused,
    so no entity but the predefined ones is ever expanded. */
std::unique_ptr<juce::XmlElement> parseStrictXml (const char* text, size_t length);

} // namespace quillon
