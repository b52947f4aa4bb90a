/*
 * Reads the version resource into a tree by recursion. Each node gives its own length, and its
 * children are read until that length is used up; all levels share one ByteReader.
 */
#include "version_tree.h"

#include "byte_reader.h"
#include "resource_bytes.h"

#include <stdexcept>

namespace {

const WORD kTextValue = 1;

std::wstring textUpToNul(const std::vector<BYTE>& value) {
    std::wstring text;
    for (size_t i = 0; i + 1 < value.size(); i += 2) {
        wchar_t c = static_cast<wchar_t>(value[i] | value[i + 1] << 8);
        if (c == 0) break;
        text += c;
    }
    return text;
}

VersionNode readNode(ByteReader& in) {
    in.alignToDword();
    // Taken after aligning, since a node's length does not count the padding before it.
    size_t start = in.position();
    WORD length = in.read<WORD>();
    WORD valueLength = in.read<WORD>();
    WORD type = in.read<WORD>();
    size_t end = start + length;
    // The header takes 6 bytes. A length of 0 would otherwise seek back to the start, and the
    // parent's loop would read the same node forever.
    if (length < in.position() - start)
        throw std::runtime_error("version node shorter than its header");

    VersionNode node;
    node.key = in.readString();
    in.alignToDword();
    // Text values count UTF-16 characters, binary values bytes.
    size_t valueBytes = type == kTextValue ? 2u * valueLength : valueLength;
    if (in.position() + valueBytes > end)
        throw std::runtime_error("version value runs past its node");
    for (size_t i = 0; i < valueBytes; ++i) node.value.push_back(in.read<BYTE>());
    if (type == kTextValue) node.text = textUpToNul(node.value);
    in.alignToDword();
    while (in.position() < end) node.children.push_back(readNode(in));
    // Aligning may have passed the end: a node of 38 bytes from 0 aligns to 40 and returns to 38.
    in.seek(end);
    return node;
}

}  // namespace

VersionNode loadVersionTree() {
    ResourceBytes bytes = resourceBytes(RT_VERSION, VS_VERSION_INFO);
    ByteReader in(bytes.data, bytes.size);
    return readNode(in);
}
