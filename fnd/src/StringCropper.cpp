/*
 * Shortens text until a caller-supplied measuring function puts it within a width. cropString
 * picks an operation by m_mode, and the operation runs on a copy of the text in a short-lived
 * Cropper that holds the callbacks, the width and the crop text. Text that already fits comes back
 * unchanged. Otherwise the cutting methods take a first estimate from the fit callback and correct
 * it by measuring whole candidates, moving by complete UTF-8 characters, while the shrinking
 * methods remove letters in stages and cut only as a last resort.
 */
#include "zq/fnd/StringCropper.h"

#include "zq/fnd/StringUtil.h"

#include <boost/regex/pending/unicode_iterator.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace ZQ::FND {

namespace {

const char* const kInvalidUTF8 = "Invalid UTF-8 sequence encountered while trying to encode UTF-32 character";

bool isContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// The length of the sequence a lead byte announces (0 for a byte that cannot lead).
size_t announcedLength(unsigned char lead)
{
    // Continuation bytes give 0, as do 0xC0 and 0xC1, which could only start overlong forms, and
    // 0xF5 upwards, which would lie beyond U+10FFFF.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The working text: measured NUL-terminated, so it ends at its first NUL.
size_t textEnd(const std::string& s)
{
    // find returns npos, the largest size_t, when there is no NUL, and min then picks size().
    return std::min(s.size(), s.find('\0'));
}

size_t stepBack(const std::string& s, size_t pos)
{
    if (pos == 0)
        return 0;
    size_t lead = pos - 1;
    while (lead > 0 && isContinuation(static_cast<unsigned char>(s[lead])))
        --lead;
    // The lead byte must announce exactly the bytes walked over. For 61 C3 A9 and pos 3 the walk
    // stops at C3, which announces 2 = 3 - 1, so 1 is returned; pos 2 lies inside the character
    // and throws.
    if (announcedLength(static_cast<unsigned char>(s[lead])) != pos - lead)
        throw std::out_of_range(kInvalidUTF8);
    return lead;
}

size_t stepForward(const std::string& s, size_t pos)
{
    const size_t end = textEnd(s);
    if (pos >= end)
        return end;
    using Iterator = boost::u8_to_u32_iterator<std::string::const_iterator>;
    // Boost's iterator throws std::out_of_range on malformed UTF-8, so the cropping methods that
    // step through text can throw too.
    Iterator it(s.begin() + pos, s.begin(), s.begin() + end);
    ++it;
    return static_cast<size_t>(it.base() - s.begin());
}

// Byte offsets of every character start, plus the end.
std::vector<size_t> characterOffsets(const std::string& s)
{
    // Holds one entry more than there are characters: 61 C3 A9 gives 0, 1, 3, and an empty text
    // gives just 0. Callers rely on size() - 1 being the character count.
    std::vector<size_t> offsets;
    const size_t end = textEnd(s);
    for (size_t pos = 0; pos < end; pos = stepForward(s, pos))
        offsets.push_back(pos);
    offsets.push_back(end);
    return offsets;
}

bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void collapseRuns(std::string& s)
{
    // Works on bytes, so "aabbb" becomes "ab". Callers first reduce the text to ASCII letters and
    // digits, where a byte is a character.
    s.erase(std::unique(s.begin(), s.end()), s.end());
}

std::string join(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += word;
    return joined;
}

// One cropping call: the measuring functions, the width and the crop text.
class Cropper {
public:
    Cropper(const StringCropper::Measure& measure, const StringCropper::Fit& fit, int width,
            const std::string& crop)
        : m_measure(measure), m_fit(fit), m_width(width), m_crop(crop)
    {
    }

    int W(const std::string& s) const { return m_measure(s.c_str()); }
    size_t F(const std::string& s, int width) const
    {
        const int offset = m_fit(s.c_str(), width);
        // A negative offset becomes 0 and one past the text becomes its end, so the result can be
        // given to substr directly.
        return std::min(static_cast<size_t>(std::max(offset, 0)), textEnd(s));
    }
    bool fits(const std::string& s) const { return W(s) <= m_width; }

    std::string append(const std::string& s) const
    {
        const int w = m_width;
        if (W(s) <= w)
            return s;
        int c = W(m_crop);
        // A crop text wider than the whole width is left out, and the text is cut plainly at the
        // estimate.
        if (c > w)
            c = 0;
        size_t end = F(s, w - c);
        if (c == 0)
            return s.substr(0, end);
        bool shrunk = false;
        // The joined string is measured as a whole because the widths of its parts need not add up
        // to it. If no character fits beside the crop text, the crop text is returned alone.
        while (W(s.substr(0, end) + m_crop) > w) {
            if (end == 0)
                return m_crop;
            end = stepBack(s, end);
            shrunk = true;
            if (end == 0)
                return m_crop;
        }
        // Growing is tried only if the estimate already fitted; after a step back, the next longer
        // cut is known to be too wide.
        if (!shrunk) {
            const size_t stop = textEnd(s);
            while (end < stop) {
                const size_t next = stepForward(s, end);
                if (W(s.substr(0, next) + m_crop) > w)
                    break;
                end = next;
            }
        }
        return s.substr(0, end) + m_crop;
    }

    std::string prepend(const std::string& s) const
    {
        const int w = m_width;
        const int total = W(s);
        if (total <= w)
            return s;
        int c = W(m_crop);
        if (c > w)
            c = 0;
        // The estimate keeps too much on purpose of the loop below, which drops characters from
        // the front. With one unit per character, total 12, width 10 and a crop text of 3, it
        // starts at 0 and stops at 5, keeping 7 characters.
        size_t start = F(s, std::max(0, total - w - c));
        if (c == 0)
            return s.substr(start);
        const size_t stop = textEnd(s);
        while (W(m_crop + s.substr(start)) > w && start < stop)
            start = stepForward(s, start);
        return m_crop + s.substr(start);
    }

    std::string fileName(std::string path) const
    {
        const int w = m_width;
        if (W(path) <= w)
            return path;
        if (W(m_crop) > w)
            return prepend(path);
        const size_t first = path.find(':');
        size_t last = path.rfind(':');
        // A trailing ':' does not count as the last separator: in "A:B:C:" last moves from 5 to 3.
        // At index 0 there is nothing before it, and last - 1 would wrap round and search the
        // whole path.
        if (last != std::string::npos && last + 1 == path.size())
            last = last == 0 ? std::string::npos : path.rfind(':', last - 1);
        // Fewer than two separators to cut between, also a path ending in its only ':'.
        if (first == std::string::npos || last == std::string::npos || first >= last)
            return prepend(path);

        // Both separators at the cut are kept: "Disk:One:Two:File" with f = 4 and l = 12 gives
        // "Disk:", the crop text and ":File".
        auto build = [&](size_t f, size_t l) { return path.substr(0, f + 1) + m_crop + path.substr(l); };
        std::string candidate = build(first, last);
        int width = W(candidate);
        // Even the shortest form is too wide, so its front is cropped as well.
        if (width > w)
            return prepend(candidate);
        size_t f = first, l = last;
        // Restores components alternately from the end and the front until the width is within 10
        // of the limit. For "Disk:One:Two:Three:Four:Five:File", width 30, crop text "..." and one
        // unit per character, "Disk:...:File" (13) grows to "Disk:...:Five:File" (18), then to
        // "Disk:One:...:Five:File" (22), where 22 < 20 fails and the loop ends.
        for (bool fromEnd = true; width < w - 10; fromEnd = !fromEnd) {
            size_t nf = f, nl = l;
            if (fromEnd) {
                nl = path.rfind(':', l - 1);
                if (nl == std::string::npos || nl <= f)
                    break;
            } else {
                nf = path.find(':', f + 1);
                if (nf == std::string::npos || nf >= l)
                    break;
            }
            std::string next = build(nf, nl);
            const int nextWidth = W(next);
            // The previous candidate is returned because it is the last one that was measured to
            // fit.
            if (nextWidth > w)
                return candidate;
            f = nf;
            l = nl;
            candidate = std::move(next);
            width = nextWidth;
        }
        return candidate;
    }

    std::string shrink(std::string s) const
    {
        if (m_width < 1)
            return std::string();
        if (fits(s))
            return s;
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        if (fits(s))
            return s;
        // This also removes the bytes of non-ASCII characters, so the later stages can treat a
        // byte as a character.
        s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return !isAsciiAlnum(c); }), s.end());
        if (fits(s))
            return s;
        collapseRuns(s);
        if (fits(s))
            return s;
        for (const char* pair : {"ei", "ie", "ou", "ue"}) {
            // The search starts at 1 to keep the first character, and restarts there because an
            // erase can join letters into a pair. Removing "ei" from "boeiu" leaves "bou", which
            // the later "ou" pass reduces to "b".
            for (size_t pos = s.find(pair, 1); pos != std::string::npos; pos = s.find(pair, 1))
                s.erase(pos, 2);
            if (fits(s))
                return s;
        }
        for (char vowel : {'e', 'a', 'i', 'o', 'u'}) {
            // The size check keeps begin() + 1 within the string when the earlier stages have
            // emptied it.
            if (s.size() > 1)
                s.erase(std::remove(s.begin() + 1, s.end(), vowel), s.end());
            if (fits(s))
                return s;
        }
        return s.substr(0, F(s, m_width));
    }

    std::string shrink2(const std::string& text) const
    {
        const int w = std::max(m_width, 0);
        if (W(text) <= w)
            return text;
        std::vector<std::string> words;
        for (size_t pos = 0; pos < text.size();) {
            size_t space = text.find(' ', pos);
            if (space == std::string::npos)
                space = text.size();
            if (space > pos)
                words.push_back(text.substr(pos, space - pos));
            pos = space + 1;
        }
        auto joinedFits = [&](std::string& joined) {
            // Writes the joined words to the caller's string even when they are too wide; the
            // final cut uses the last such result.
            joined = join(words);
            return W(joined) <= w;
        };
        std::string joined;
        for (std::string& word : words) {
            word.erase(std::remove_if(word.begin(), word.end(), [](char c) { return !isAsciiAlnum(c); }),
                       word.end());
            // The capital marks where a word begins once the spaces are gone: "new file" becomes
            // "NewFile".
            if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
        }
        if (joinedFits(joined))
            return joined;
        for (std::string& word : words)
            collapseRuns(word);
        if (joinedFits(joined))
            return joined;
        for (std::string& word : words)
            if (word.size() > 1)
                word.erase(
                    std::remove_if(word.begin() + 1, word.end(),
                                   [](char c) { return std::string("eaiou").find(c) != std::string::npos; }),
                    word.end());
        if (joinedFits(joined))
            return joined;
        for (size_t n : {5u, 4u, 3u, 2u}) {
            // Words with a digit keep their length so that numbers stay whole. "Window 2024" at
            // width 7, one unit per character, has become "Wndw2024" by now and fits as "Wnd2024"
            // when n is 3.
            for (std::string& word : words)
                if (word.find_first_of("0123456789") == std::string::npos && word.size() > n)
                    word.resize(n);
            if (joinedFits(joined))
                return joined;
        }
        return joined.substr(0, F(joined, w));
    }

    std::string shrink3(const std::string& text, const StringCropper::Abbreviations& abbreviations) const
    {
        const int w = std::max(m_width, 0);
        if (W(text) <= w)
            return text;
        std::string s = text;
        for (const auto& [key, replacement] : abbreviations) {
            if (key.empty()) // would match everywhere and never advance
                continue;
            unsigned long pos = StringUtil::findPosOfSubStringNoCase(s, key, 0);
            while (pos != StringUtil::npos) {
                // The byte length is taken from the text and not from the key, because upper and
                // lower case forms can differ in UTF-8 length.
                const unsigned long matched = StringUtil::countMatchingCharacters(s, key, pos, false);
                s.replace(pos, matched, replacement);
                if (W(s) <= w)
                    return s;
                // Continuing after the replacement keeps a replacement that contains its own key
                // from being replaced again.
                const unsigned long next = pos + replacement.size();
                pos = next < s.size() ? StringUtil::findPosOfSubStringNoCase(s, key, next) : StringUtil::npos;
            }
        }
        return Cropper(m_measure, m_fit, w, m_crop).shrink2(s);
    }

    std::string middle(const std::string& s) const
    {
        const int w = m_width;
        const int total = W(s);
        if (total <= w)
            return s;
        const int c = W(m_crop);
        // append meets the same condition and cuts without the crop text.
        if (c > w)
            return append(s);
        const size_t head = F(s, std::max(0, (w - c) / 2));
        // The tail estimate is generous and the loop trims it, while the head stays fixed. With
        // one unit per character, total 20, width 11 and a crop text of 3, the head is 4 and the
        // tail starts at 13; the loop moves it to 16, giving 4 + 3 + 4 = 11.
        size_t tailStart = F(s, std::max(0, total - (w + c) / 2));
        const size_t stop = textEnd(s);
        std::string candidate = s.substr(0, head) + m_crop + s.substr(tailStart);
        while (W(candidate) > w && tailStart < stop) {
            tailStart = stepForward(s, tailStart);
            candidate = s.substr(0, head) + m_crop + s.substr(tailStart);
        }
        return candidate;
    }

    std::string middle2(const std::string& s) const
    {
        const int w = std::max(m_width, 0);
        const int total = W(s);
        if (total <= w)
            return s;
        const std::vector<size_t> chars = characterOffsets(s);
        const size_t n = chars.size() - 1;
        const int h = w / 2;
        const size_t headLimit = F(s, std::max(h, 1));
        const size_t tailStart = F(s, h < total ? total - h : 1);
        // Characters that start before a byte offset (offsets lie on boundaries).
        auto countBelow = [&](size_t byte) {
            return static_cast<size_t>(std::lower_bound(chars.begin(), chars.end() - 1, byte) -
                                       chars.begin());
        };
        size_t k = n - countBelow(tailStart);
        // At least 4 characters, or the whole text if it is shorter, are reserved for the tail, so
        // head and tail cannot overlap.
        size_t j = std::min(n - std::min(n, std::max(k, size_t(4))), countBelow(headLimit));
        const std::vector<size_t> cropChars = characterOffsets(m_crop);
        size_t m = cropChars.size() - 1;

        auto headOf = [&](size_t count) { return s.substr(0, chars[count]); };
        auto tailOf = [&](size_t count) { return s.substr(chars[n - count], chars[n] - chars[n - count]); };
        auto cropOf = [&](size_t count) { return m_crop.substr(0, cropChars[count]); };
        while (j + k + m >= 1) {
            if (W(headOf(j) + cropOf(m) + tailOf(k)) <= w)
                break;
            // The crop text gives way first when few characters remain: its third character needs
            // 8 of them, its second 4 and its first 3. Otherwise the larger side shrinks, with the
            // tail protected at 4 while a head is left. From j = 5, k = 5, m = 3 at width 11, one
            // unit per character, j drops to 4 and then k to 4. j is not lowered below 0, since j
            // = k = 0 lowers m or has ended the loop.
            if ((m >= 3 && j + k < 8) || (m >= 2 && j + k < 4) || (m >= 1 && j + k <= 2))
                --m;
            else if (j >= k || (k <= 4 && j > 0))
                --j;
            else
                --k;
        }
        std::string head = headOf(j), tail = tailOf(k);
        while (!head.empty() && head.back() == ' ')
            head.pop_back();
        // For a tail of spaces only, find_first_not_of gives npos and min limits the erase to the
        // whole tail.
        tail.erase(0, std::min(tail.size(), tail.find_first_not_of(' ')));
        return head + cropOf(m) + tail;
    }

private:
    // The callbacks and the crop text are held by reference, so a Cropper must not outlive the
    // call that created it.
    const StringCropper::Measure& m_measure;
    const StringCropper::Fit& m_fit;
    int m_width;
    const std::string& m_crop;
};

} // namespace

std::map<std::string, std::string> StringCropper::s_mapSymbolicFolders;

StringCropper::StringCropper() : m_mode(eUnchanged) {}

void StringCropper::setCropping(uint32_t mode, const std::string& cropText,
                                const Abbreviations& abbreviations)
{
    m_mode = mode;
    m_cropText = cropText;
    m_abbreviations = abbreviations;
}

std::string StringCropper::cropString(const CharSequence<char>& text, int width, const Measure& measure,
                                      const Fit& fit) const
{
    switch (m_mode) {
    case eAppend:
        return cropStringAppend(text, measure, fit, width);
    case ePrepend:
        return cropStringPrepend(text, measure, fit, width);
    case eFileName:
    case eFileNameAliases:
    case eFileNameNoTrailingColon:
    case eFileNameAliasesNoTrailingColon:
        return cropStringFileName(text, measure, fit, width);
    case eShrink:
        return cropStringShrink(text, measure, fit, width);
    case eShrink2:
        return cropStringShrink2(text, measure, fit, width);
    case eShrink3:
        return cropStringShrink3(text, measure, fit, width);
    case eMiddle:
        return cropStringMiddle(text, measure, fit, width);
    case eMiddle2:
        return cropStringMiddle2(text, measure, fit, width);
    default:
        // A mode without an operation returns the text whole, whatever the width.
        return text.str();
    }
}

// Every operation works on its own copy of the text: the view need not be NUL-terminated
// nor outlive the call's callbacks.
std::string StringCropper::cropStringAppend(const CharSequence<char>& text, const Measure& measure,
                                            const Fit& fit, int width) const
{
    return Cropper(measure, fit, width, m_cropText).append(text.str());
}

std::string StringCropper::cropStringPrepend(const CharSequence<char>& text, const Measure& measure,
                                             const Fit& fit, int width) const
{
    return Cropper(measure, fit, width, m_cropText).prepend(text.str());
}

std::string StringCropper::cropStringFileName(const CharSequence<char>& text, const Measure& measure,
                                              const Fit& fit, int width) const
{
    std::string path = text.str();
    if (m_mode == eFileNameAliases || m_mode == eFileNameAliasesNoTrailingColon) {
        initFileNameAliasMap();
        for (const auto& [key, alias] : s_mapSymbolicFolders) {
            // Compares the key with an equally long start of the path. The map is sorted, so once
            // a key is greater no later one can match. For "Disk:Docs:a" the key "Disk:Docs"
            // matches, as ':' follows it, but "Disk:Do" does not, as 'c' follows.
            const int order = key.compare(0, key.size(), path, 0, std::min(key.size(), path.size()));
            if (order > 0)
                break;
            // A key names a whole folder: it matches only where a component ends.
            if (order == 0 && path.size() >= key.size() &&
                (path.size() == key.size() || path[key.size()] == ':')) {
                path = alias + path.substr(key.size());
                break;
            }
        }
    }
    // Done after the alias is inserted, so a ':' at the end of the substituted path is removed as
    // well.
    if ((m_mode == eFileNameNoTrailingColon || m_mode == eFileNameAliasesNoTrailingColon) && !path.empty() &&
        path.back() == ':')
        path.pop_back();
    return Cropper(measure, fit, width, m_cropText).fileName(path);
}

std::string StringCropper::cropStringShrink(const CharSequence<char>& text, const Measure& measure,
                                            const Fit& fit, int width) const
{
    return Cropper(measure, fit, width, m_cropText).shrink(text.str());
}

std::string StringCropper::cropStringShrink2(const CharSequence<char>& text, const Measure& measure,
                                             const Fit& fit, int width) const
{
    return Cropper(measure, fit, width, m_cropText).shrink2(text.str());
}

std::string StringCropper::cropStringShrink3(const CharSequence<char>& text, const Measure& measure,
                                             const Fit& fit, int width) const
{
    return Cropper(measure, fit, width, m_cropText).shrink3(text.str(), m_abbreviations);
}

std::string StringCropper::cropStringMiddle(const CharSequence<char>& text, const Measure& measure,
                                            const Fit& fit, int width) const
{
    return Cropper(measure, fit, width, m_cropText).middle(text.str());
}

std::string StringCropper::cropStringMiddle2(const CharSequence<char>& text, const Measure& measure,
                                             const Fit& fit, int width) const
{
    return Cropper(measure, fit, width, m_cropText).middle2(text.str());
}

} // namespace ZQ::FND
