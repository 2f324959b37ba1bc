// The front-end state and its table operations.
#include "frontend/flex_bison.h"

#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quarvane {

namespace {
// From this many tree nodes and variables on, clearing the tables returns their memory.
constexpr std::size_t LARGE_TABLES = 1 << 16;
}  // namespace

Flex_Bison frontEnd;

int Flex_Bison::lookupOrCreate(std::string_view name, bool useSectionKind) {
    const int found = identifiers.lookup(name);
    if (found != -1) return found;
    const int position = static_cast<int>(variables.size());
    identifiers.insert(name, position);
    Variable v;
    v.NameVar = std::string(name);
    v.TypeVar = useSectionKind ? sectionKind : VARIABLE_OUTPUT;
    variables.push_back(std::move(v));
    return position;
}

void Flex_Bison::addListEntry(int position, std::string_view name) {
    options.push_back(Option_Tools{position, -1.0, listKind, std::string(name), sourceLine(lineCount)});
}

void Flex_Bison::addEpsilon(double value) {
    epsilons.push_back(Option_Tools{-1, value, epsilonKind, std::string(), sourceLine(lineCount + 1)});
}

int Flex_Bison::sourceLine(int line) const {
    if (line < 0 || static_cast<std::size_t>(line) >= sourceLines.size()) return line;
    return sourceLines[static_cast<std::size_t>(line)];
}

void Flex_Bison::clearTables() {
    // Tables of a large problem are millions of small blocks; once they are freed the allocator
    // is asked to hand their pages back, so that the contraction that follows does not add its
    // own memory on top of the compiler's.
    const bool large = trees.size() + variables.size() >= LARGE_TABLES;
    variables.clear();
    trees.clear();
    literals.clear();
    literalSides.clear();
    identifiers.clear();
#ifdef __GLIBC__
    if (large) malloc_trim(0);
#else
    (void)large;
#endif
}

int Flex_Bison::newNode(char code, int left, int right) {
    const int position = static_cast<int>(trees.size());
    trees.push_back(NodeTree{code, left, right, -1, -1, -1});
    if (left != -1) trees[left].Father = position;
    if (right != -1) trees[right].Father = position;
    return position;
}

void Flex_Bison::markLastNode(int value) {
    if (!trees.empty()) trees.back().Mark = value;
}

void Flex_Bison::reset() {
    domain = interval();
    sectionKind = SECTION_NONE;
    errorFlag = false;
    errorText.clear();
    auxCounter = 0;
    lineCount = 0;
    epsilonKind = 0;
    listKind = 0;
    options.clear();
    epsilons.clear();
    sourceLines.clear();
    clearTables();
}

}  // namespace quarvane
