#pragma once

#include <cstddef>

namespace quillon
{

/** True when the UTF-8 text is a well-formed XML document: one root element, every
    element closed, attributes quoted and unique, only the five predefined entities
    and character references, nothing but comments, processing instructions and
    white space around the root. JUCE's reader takes documents that are cut short
    or broken; checking first lets a reader take all of a document or none of it.
    A document type declaration is not part of our formats and is refused. */
bool isWellFormedXml (const char* text, size_t length);

} // namespace quillon
