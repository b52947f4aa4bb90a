/*
 * Splits a header into its comma-separated elements, each with a lowercase name, parameters and a
 * quality, and decides from these. For Accept, each of the two formats is given the quality of the
 * range that fits it best, and the two are compared. For Accept-Encoding, gzip's own entry counts
 * before the wildcard. A null header yields no elements, which leads to the text format and no
 * gzip.
 */
#include "logger/metrics/negotiation.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tessivane {

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == text.npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Changes ASCII letters only, whatever the locale, so that names compare without regard to case.
std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

// One element of a header's list: "name;param=value;q=0.5".
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;  // without q
    // An element without a q parameter counts in full.
    double quality = 1;
};

std::vector<Element> elements(const char* header) {
    std::vector<Element> found;
    std::string_view rest = header == nullptr ? "" : header;
    while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        std::string_view item = rest.substr(0, comma);
        // The last element has no comma after it, so comma + 1 would pass the end; the minimum
        // keeps remove_prefix in range.
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        Element element;
        std::size_t semicolon = std::min(item.find(';'), item.size());
        element.name = lowered(trimmed(item.substr(0, semicolon)));
        // Empty elements, as between the commas of "gzip,,br", are skipped.
        if (element.name.empty()) continue;
        // Each round drops the text up to the last semicolon found and takes the next parameter:
        // "a/b;version=1;q=0.5" gives version "1", then quality 0.5. The loop ends once no
        // semicolon is left.
        while (semicolon < item.size()) {
            item.remove_prefix(semicolon + 1);
            semicolon = std::min(item.find(';'), item.size());
            const std::string parameter(item.substr(0, semicolon));
            const std::size_t equals = std::min(parameter.find('='), parameter.size());
            const std::string key = lowered(trimmed(parameter.substr(0, equals)));
            std::string value(trimmed(parameter.substr(std::min(equals + 1, parameter.size()))));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // strtod gives 0 for text that is no number, so a malformed q counts as a refusal.
            if (key == "q")
                element.quality = std::clamp(std::strtod(value.c_str(), nullptr), 0.0, 1.0);
            else if (!key.empty())
                element.parameters.emplace_back(key, value);
        }
        found.push_back(std::move(element));
    }
    return found;
}

// The quality the Accept header gives a type of the given version: that of
// its most specific media range (type/subtype, then type/*, then */*), the
// highest where several are as specific; 0 where none matches. A range
// with another version does not match.
double quality(const std::vector<Element>& ranges, const std::string& type, const char* version) {
    const std::string group = type.substr(0, type.find('/')) + "/*";
    int best = 0;
    double found = 0;
    for (const Element& range : ranges) {
        int specificity = 0;
        if (range.name == type)
            specificity = 3;
        else if (range.name == group)
            specificity = 2;
        else if (range.name == "*/*")
            specificity = 1;
        // A range that names no version fits every version.
        const bool otherVersion =
            std::any_of(range.parameters.begin(), range.parameters.end(),
                        [&](const auto& p) { return p.first == "version" && p.second != version; });
        if (specificity == 0 || otherVersion || specificity < best) continue;
        found = specificity > best ? range.quality : std::max(found, range.quality);
        best = specificity;
    }
    return found;
}

}  // namespace

Exposition chosenExposition(const char* accept) {
    const std::vector<Element> ranges = elements(accept);
    const double openMetrics = quality(ranges, "application/openmetrics-text", "1.0.0");
    const double text = quality(ranges, "text/plain", "0.0.4");
    return openMetrics > text ? Exposition::OpenMetrics : Exposition::Text;
}

bool acceptsGzip(const char* acceptEncoding) {
    // -1 means that gzip was not named, which differs from a quality of 0: "gzip;q=0, *" refuses
    // gzip although the wildcard would take it.
    double gzip = -1, any = 0;
    for (const Element& coding : elements(acceptEncoding)) {
        if (coding.name == "gzip" || coding.name == "x-gzip") gzip = std::max(gzip, coding.quality);
        if (coding.name == "*") any = coding.quality;
    }
    return (gzip >= 0 ? gzip : any) > 0;
}

}  // namespace tessivane
