/*
 * Builds the SVG text of a key's pulse train by appending strings in paint order: background,
 * caption, then the picture in a group moved down below the caption. All geometry comes from
 * LayOutSignal; the code here only turns it into elements. Texts from the caller pass through
 * XmlEscaped, which checks them with Utf8SequenceLength, so that odd bytes in a key's name or note
 * cannot make the document malformed. Coordinates and sizes go through Number.
 */
#include "keys/signal_svg.h"

#include <cstdio>

#include "keys/signal_picture.h"

namespace {

constexpr double kWidth = 1000;
constexpr double kPictureHeight = 150;
constexpr double kCaptionHeight = 44;
constexpr double kBreakSlant = 4;
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence at the start of the text, 0 when it is not a valid one.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // The lead bytes 0xC0 and 0xC1 could only begin overlong forms, and those from 0xF5 up only
    // code points beyond 0x10FFFF. A continuation byte in lead position also gives 0.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    // Has to come before the loop, which would otherwise read past the end of a sequence cut
    // short.
    if (length == 0 || length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    if (length == 3) {
        const unsigned codePoint = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        // Values below 0x800 are overlong forms, 0xD800 to 0xDFFF are surrogates, and XML does not
        // allow 0xFFFE and 0xFFFF.
        if (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
            codePoint == 0xFFFE || codePoint == 0xFFFF)
            return 0;
    }
    if (length == 4) {
        // The lower 12 bits are left out because both limits fall on multiples of 0x1000: F4 90
        // gives 0x110000 and is rejected, F0 8F gives 0xF000 and is rejected as overlong.
        const unsigned codePoint = (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12;
        if (codePoint < 0x10000 || codePoint > 0x10FFFF)
            return 0;
    }
    return length;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string number = text;
    // Two decimals are always printed, so the search for the last other character stops at the
    // point at the latest and the zeros of a whole number survive: "150.00" becomes "150." and
    // then "150", "12.50" becomes "12.5".
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.')
        number.pop_back();
    return number;
}

// Each component must be 0 to 255 to give two digits; 255, 170, 60 becomes #ffaa3c.
std::string Rgb(SignalColour colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// Labels near either end stand inside the picture.
const char* TickAnchor(const SignalPicture& picture, const SignalTick& tick) {
    constexpr double kHalfLabel = 20;
    // The tick at time 0 stands at the side margin, x = 8, where a centred label would be cut off
    // on the left.
    if (tick.x < kHalfLabel)
        return "start";
    return tick.x > picture.width - kHalfLabel ? "end" : "middle";
}

std::string PulseTitle(const SignalPulse& pulse) {
    return "<title>" + std::to_string(pulse.index) + (pulse.mark ? " mark " : " space ") +
           XmlEscaped(FormatDuration(pulse.duration)) + "</title>";
}

std::string Caption(std::string_view keyName, std::size_t sampleCount, std::string_view note) {
    std::string text = "<text x=\"12\" y=\"20\" font-size=\"15\" font-weight=\"bold\">" +
                       XmlEscaped(keyName) + "</text>\n";
    std::string details = std::to_string(sampleCount) + " durations";
    if (!note.empty())
        details += " \xE2\x80\x94 " + std::string(note);
    // The details are joined raw and escaped once here; escaping the note earlier would turn its
    // "&amp;" into "&amp;amp;".
    text += "<text x=\"12\" y=\"38\" font-size=\"12\">" + XmlEscaped(details) + "</text>\n";
    return text;
}

std::string Picture(const SignalPicture& picture) {
    // The level line comes first because SVG paints in document order and the marks and break
    // strokes belong on top. Spaces get no element of their own: they are the parts of this line
    // left uncovered.
    std::string text = "<line class=\"level\" x1=\"0\" y1=\"" + Number(picture.baseline) +
                       "\" x2=\"" + Number(picture.width) + "\" y2=\"" + Number(picture.baseline) +
                       "\"/>\n";
    for (const SignalPulse& pulse : picture.pulses) {
        if (pulse.mark) {
            text += "<rect class=\"mark\" x=\"" + Number(pulse.left) + "\" y=\"" +
                    Number(picture.markTop) + "\" width=\"" + Number(pulse.width) + "\" height=\"" +
                    Number(picture.baseline - picture.markTop) + "\">" + PulseTitle(pulse) +
                    "</rect>\n";
        }
        // Two parallel slanted strokes, 12 units high, at the middle of the pulse: half way up a
        // mark, on the level line for a space. With the middle at 500 they run from x 495 to 499
        // and from 501 to 505.
        if (pulse.broken) {
            const double middle = pulse.left + pulse.width / 2;
            const double level =
                pulse.mark ? (picture.markTop + picture.baseline) / 2 : picture.baseline;
            for (double offset : {-3.0, 3.0})
                text += "<line class=\"break\" x1=\"" + Number(middle + offset - kBreakSlant / 2) +
                        "\" y1=\"" + Number(level + 6) + "\" x2=\"" +
                        Number(middle + offset + kBreakSlant / 2) + "\" y2=\"" + Number(level - 6) +
                        "\"/>\n";
        }
    }
    for (const SignalTick& tick : picture.ticks) {
        text += "<line class=\"tick\" x1=\"" + Number(tick.x) + "\" y1=\"" +
                Number(picture.baseline) + "\" x2=\"" + Number(tick.x) + "\" y2=\"" +
                Number(picture.baseline + picture.tickLength) + "\"/>\n";
        text += "<text class=\"tick\" x=\"" + Number(tick.x) + "\" y=\"" +
                Number(picture.labelBaseline) + "\" text-anchor=\"" + TickAnchor(picture, tick) +
                "\">" + XmlEscaped(FormatTickLabel(tick.microseconds)) + "</text>\n";
    }
    return text;
}

}  // namespace

std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    while (!text.empty()) {
        const char c = text.front();
        std::size_t length = Utf8SequenceLength(text);
        // Tab and line feed are kept; the other bytes below 0x20, carriage return among them, are
        // replaced, although they are valid UTF-8.
        const bool control = static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n';
        if (length == 0 || control) {
            escaped += kReplacement;
            // Only one byte is skipped, so reading resumes at the next possible character: the
            // bytes E2 80 41 give two replacement characters and then "A". It also makes every
            // pass consume something, which ends the loop.
            length = 1;
        } else if (c == '&') {
            escaped += "&amp;";
        } else if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else if (c == '"') {
            escaped += "&quot;";
        } else if (c == '\'') {
            escaped += "&apos;";
        } else {
            // Copies a sequence of several bytes as a whole, which keeps its later bytes from
            // being tested as characters of their own.
            escaped.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return escaped;
}

std::string SignalSvg(std::string_view keyName, std::span<const std::uint32_t> durations,
                      std::string_view note) {
    // The wider gap than the default thins out the ticks on this 1000 units wide picture.
    const SignalPicture picture = LayOutSignal(durations, kWidth, kPictureHeight, 70);
    const double height = kCaptionHeight + kPictureHeight;
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(kWidth) + "\" height=\"" +
           Number(height) + "\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(height) +
           "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    svg += "<title>" + XmlEscaped(keyName) + "</title>\n";
    svg += "<style>.mark{fill:" + Rgb(kSignalMark) +
           "}.level,.tick,.break{stroke:" + Rgb(kSignalLine) +
           ";stroke-width:1}text{fill:" + Rgb(kSignalText) + "}text.tick{font-size:11px}</style>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + Rgb(kSignalBackground) + "\"/>\n";
    svg += Caption(keyName, durations.size(), note);
    // The layout counts from its own top edge, so the group shifts it down by the caption's 44
    // units; the whole document is 194 high.
    svg += "<g transform=\"translate(0," + Number(kCaptionHeight) + ")\">\n";
    svg += Picture(picture);
    svg += "</g>\n</svg>\n";
    return svg;
}
