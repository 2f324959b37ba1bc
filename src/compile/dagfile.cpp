// Writing DAG lines to their file and loading the file back as nodes.
#include "compile/dagfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "compile/filewrite.h"
#include "engine/nodecodes.h"

namespace quarvane {

namespace {

// Reads the decimal text starting at `p` (before `end`) as atol does: blanks, an optional sign,
// digits, stop at anything else. Values beyond the 32-bit range saturate instead of overflowing.
std::int32_t readOperand(const char* p, const char* end) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    constexpr long long limit = static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1;
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > limit) value = limit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// One "code#arg1#arg2" line, without its line break.
nodedag parseLine(const char* begin, const char* end) {
    nodedag node;
    if (begin == end) return node;
    node.code = *begin;
    const char* first = begin + 2 <= end ? begin + 2 : end;
    const char* hash = static_cast<const char*>(std::memchr(first, '#', static_cast<size_t>(end - first)));
    if (hash == nullptr) {
        node.arg1 = readOperand(first, end);
        node.arg2 = -1;
    } else {
        node.arg1 = readOperand(first, hash);
        node.arg2 = readOperand(hash + 1, end);
    }
    return node;
}

// Writes what `append` adds to a text for each item, a piece of some 64 KB at a time, so that a
// large DAG is never held whole as text. "" on success, else the writer's failure.
template <typename Items, typename Append>
std::string writeInPieces(const std::string& path, const Items& items, Append append) {
    constexpr std::size_t PIECE = 1 << 16;
    fileWriter out(path);
    std::string buffer;
    buffer.reserve(PIECE + 64);
    for (const auto& item : items) {
        append(buffer, item);
        if (buffer.size() >= PIECE) {
            out.write(buffer);
            buffer.clear();
        }
    }
    out.write(buffer);
    return out.finish();
}

}  // namespace

std::string writeDagFile(const std::string& path, const std::vector<std::string>& lines) {
    return writeInPieces(path, lines, [](std::string& text, const std::string& line) {
        text += line;
        text += '\n';
    });
}

std::string writeDagNodes(const std::string& path, const dag& nodes) {
    return writeInPieces(path, nodes, [](std::string& text, const nodedag& node) {
        text += node.code;
        text += '#';
        appendInteger(text, node.arg1);
        text += '#';
        appendInteger(text, node.arg2);
        text += '\n';
    });
}

namespace {

// The message of a line whose code no node has; line numbers count from 1.
std::string unknownCodeMessage(const std::string& path, std::size_t line, char code) {
    std::string message = path + ":" + std::to_string(line) + ": ";
    if (code == 0) return message + "line without a node code\n";
    const unsigned char c = static_cast<unsigned char>(code);
    if (c >= 0x20 && c < 0x7f) return message + "unknown node code '" + std::string(1, code) + "'\n";
    return message + "unknown node code (byte " + std::to_string(c) + ")\n";
}

}  // namespace

std::string loadDag(dag& nodes, const std::string& path) {
    nodes.clear();
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return {};
    std::string message;
    const auto append = [&](const char* begin, const char* end) {
        if (!message.empty()) return;
        nodes.push_back(parseLine(begin, end));
        if (findNodeCode(nodes.back().code) == nullptr)
            message = unknownCodeMessage(path, nodes.size(), nodes.back().code);
    };
    // The file is read in blocks; a line cut by the end of a block is carried over to the next.
    std::string pending;
    char block[1 << 16];
    size_t got;
    while (message.empty() && (got = std::fread(block, 1, sizeof block, in)) > 0) {
        const char* p = block;
        const char* end = block + got;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (nl == nullptr) {
                pending.append(p, end);
                break;
            }
            if (pending.empty()) {
                append(p, nl);
            } else {
                pending.append(p, nl);
                append(pending.data(), pending.data() + pending.size());
                pending.clear();
            }
            p = nl + 1;
        }
    }
    if (!pending.empty()) append(pending.data(), pending.data() + pending.size());
    std::fclose(in);
    if (!message.empty()) nodes.clear();
    return message;
}

}  // namespace quarvane
