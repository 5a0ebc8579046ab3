#include "WellFormedXml.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon
{

namespace
{
    using Text = std::u32string_view;

    bool isChar (char32_t c) noexcept
    {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
            || (c >= 0x10000 && c <= 0x10FFFF);
    }

    /** Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, and
        only characters that XML allows. */
    std::optional<std::u32string> decode (const unsigned char* bytes, size_t length)
    {
        std::u32string text;
        text.reserve (length);

        for (size_t i = 0; i < length;)
        {
            const auto lead = bytes[i];
            const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;

            if (extra < 0 || i + (size_t) extra >= length)
                return std::nullopt;

            char32_t c = extra == 0 ? lead : (char32_t) (lead & (0x3F >> extra));

            for (int k = 1; k <= extra; ++k)
            {
                const auto next = bytes[i + (size_t) k];

                if ((next & 0xC0) != 0x80)
                    return std::nullopt;

                c = (c << 6) | (next & 0x3F);
            }

            constexpr char32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };

            if (c < smallest[extra] || ! isChar (c))
                return std::nullopt;

            text.push_back (c);
            i += (size_t) extra + 1;
        }

        return text;
    }

    bool isNameStart (char32_t c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':' || c == '_'
            || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
            || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
            || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
            || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
    }

    bool isNameChar (char32_t c) noexcept
    {
        return isNameStart (c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
            || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
    }

    bool isSpace (char32_t c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    /** Walks the document once, without recursion, so nesting depth costs no stack. */
    class Checker
    {
    public:
        explicit Checker (Text t) : text (t) {}

        bool document()
        {
            if (startsWith (U"<?xml") && position + 5 < text.size() && (isSpace (text[position + 5]) || text[position + 5] == '?'))
            {
                position += 2;
                if (! instructionBody())
                    return false;
            }

            if (! miscellany() || ! at ('<') || ! element())
                return false;

            return miscellany() && position == text.size();
        }

    private:
        bool at (char32_t c) const noexcept { return position < text.size() && text[position] == c; }

        bool startsWith (Text s) const noexcept { return text.substr (position, s.size()) == s; }

        bool skip (Text s) noexcept
        {
            if (! startsWith (s))
                return false;

            position += s.size();
            return true;
        }

        bool skipSpace() noexcept
        {
            const auto start = position;
            while (position < text.size() && isSpace (text[position]))
                ++position;
            return position > start;
        }

        std::optional<Text> name() noexcept
        {
            if (position >= text.size() || ! isNameStart (text[position]))
                return std::nullopt;

            const auto start = position++;
            while (position < text.size() && isNameChar (text[position]))
                ++position;

            return text.substr (start, position - start);
        }

        /** Space, comments and processing instructions, as around the root. */
        bool miscellany()
        {
            for (;;)
            {
                skipSpace();

                if (startsWith (U"<!--"))
                {
                    if (! comment())
                        return false;
                }
                else if (startsWith (U"<?"))
                {
                    position += 2;
                    if (! instruction())
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        bool comment()
        {
            position += 4;
            const auto end = text.find (U"--", position);

            if (end == Text::npos || end + 2 >= text.size() || text[end + 2] != '>')
                return false;

            position = end + 3;
            return true;
        }

        /** After "<?": a target other than "xml" in any letter case, then the body. */
        bool instruction()
        {
            const auto target = name();

            if (! target || (target->size() == 3 && (((*target)[0] | 0x20) == 'x') && (((*target)[1] | 0x20) == 'm')
                                                && (((*target)[2] | 0x20) == 'l')))
                return false;

            position -= target->size();
            return instructionBody();
        }

        bool instructionBody()
        {
            if (! name())
                return false;

            if (skip (U"?>"))
                return true;

            if (! skipSpace())
                return false;

            const auto end = text.find (U"?>", position);

            if (end == Text::npos)
                return false;

            position = end + 2;
            return true;
        }

        bool reference()
        {
            ++position; // '&'

            if (skip (U"#x"))
                return number (16);

            if (skip (U"#"))
                return number (10);

            const auto entity = name();

            if (! entity || ! skip (U";"))
                return false;

            for (const Text known : { U"amp", U"lt", U"gt", U"apos", U"quot" })
                if (*entity == known)
                    return true;

            return false;
        }

        bool number (int base)
        {
            char32_t value = 0;
            const auto start = position;

            for (; position < text.size() && text[position] != ';'; ++position)
            {
                const auto c = text[position];
                const int digit = (c >= '0' && c <= '9') ? (int) (c - '0')
                                : (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') ? (int) ((c | 0x20) - 'a' + 10)
                                : -1;

                if (digit < 0)
                    return false;

                value = std::min<char32_t> (value * (char32_t) base + (char32_t) digit, 0x110000);
            }

            return position > start && skip (U";") && isChar (value);
        }

        bool attributeValue()
        {
            if (! at ('"') && ! at ('\''))
                return false;

            const auto quote = text[position++];

            while (position < text.size() && text[position] != quote)
            {
                if (text[position] == '<')
                    return false;

                if (text[position] == '&')
                {
                    if (! reference())
                        return false;
                }
                else
                {
                    ++position;
                }
            }

            return skip (Text (&quote, 1));
        }

        /** After "<": the tag's name and attributes, up to and including "/>" or ">". */
        bool startTag (bool& empty)
        {
            ++position;
            const auto tag = name();

            if (! tag)
                return false;

            open.push_back (*tag);
            std::vector<Text> attributes;

            for (;;)
            {
                const bool spaced = skipSpace();

                if (skip (U"/>"))
                {
                    empty = true;
                    open.pop_back();
                    return true;
                }

                if (skip (U">"))
                {
                    empty = false;
                    return true;
                }

                const auto attribute = name();

                if (! spaced || ! attribute || std::find (attributes.begin(), attributes.end(), *attribute) != attributes.end())
                    return false;

                attributes.push_back (*attribute);
                skipSpace();

                if (! skip (U"="))
                    return false;

                skipSpace();

                if (! attributeValue())
                    return false;
            }
        }

        bool endTag()
        {
            position += 2;
            const auto tag = name();
            skipSpace();

            if (! tag || open.empty() || *tag != open.back() || ! skip (U">"))
                return false;

            open.pop_back();
            return true;
        }

        /** The root element with everything inside it. */
        bool element()
        {
            bool empty = false;

            if (! startTag (empty))
                return false;

            while (! open.empty())
            {
                if (position >= text.size())
                    return false;

                if (startsWith (U"</"))
                {
                    if (! endTag())
                        return false;
                }
                else if (startsWith (U"<!--"))
                {
                    if (! comment())
                        return false;
                }
                else if (startsWith (U"<![CDATA["))
                {
                    const auto end = text.find (U"]]>", position + 9);

                    if (end == Text::npos)
                        return false;

                    position = end + 3;
                }
                else if (startsWith (U"<?"))
                {
                    position += 2;
                    if (! instruction())
                        return false;
                }
                else if (at ('<'))
                {
                    if (! startTag (empty))
                        return false;
                }
                else if (at ('&'))
                {
                    if (! reference())
                        return false;
                }
                else
                {
                    if (startsWith (U"]]>"))
                        return false;

                    ++position;
                }
            }

            return true;
        }

        Text text;
        size_t position = 0;
        std::vector<Text> open; // names of the elements not yet closed
    };
}

bool isWellFormedXml (const char* text, size_t length)
{
    auto bytes = reinterpret_cast<const unsigned char*> (text);

    // A byte-order mark may open a UTF-8 document.
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        bytes += 3;
        length -= 3;
    }

    const auto decoded = decode (bytes, length);
    return decoded.has_value() && Checker (*decoded).document();
}

} // namespace quillon
