// The combinators of strategies: one after another, and one again until it stops moving.
#include "engine/strategy.h"

#include <utility>

namespace quarvane {

namespace {

// Adds `part`'s counts to `total`; the outcome is the strongest seen.
void accumulate(contractionResult& total, const contractionResult& part) {
    total.passes += part.passes;
    total.revisions += part.revisions;
    total.stoppedEarly |= part.stoppedEarly;
    total.interrupted |= part.interrupted;
    total.empty |= part.empty;
    total.fits &= part.fits;
    if (part.outcome == narrowing::empty) total.outcome = narrowing::empty;
    else if (part.outcome == narrowing::narrowed && total.outcome == narrowing::unchanged)
        total.outcome = narrowing::narrowed;
}

// Ends a run of several parts: emptied, interrupted or not fitting (a part that stops at its
// pass limit leaves the rest to the next).
bool ends(const contractionResult& r) { return r.empty || r.interrupted || !r.fits; }

const std::vector<interval> NO_VALUES;

class sequenceStrategy final : public contractionStrategy {
public:
    explicit sequenceStrategy(std::vector<std::unique_ptr<contractionStrategy>> p) : parts(std::move(p)) {}

    contractionResult contract(box& inputs, box& outputs, const contractionOptions& options) override {
        contractionResult total;
        last = nullptr;
        for (const auto& part : parts) {
            last = part.get();
            accumulate(total, part->contract(inputs, outputs, options));
            if (ends(total)) break;
        }
        return total;
    }
    void prepare() override {
        for (const auto& part : parts) part->prepare();
    }
    [[nodiscard]] int nodeCount() const override { return parts.empty() ? 0 : parts.back()->nodeCount(); }
    [[nodiscard]] const std::vector<interval>& values() const override {
        return last != nullptr ? last->values() : NO_VALUES;
    }

private:
    std::vector<std::unique_ptr<contractionStrategy>> parts;
    const contractionStrategy* last = nullptr;
};

class fixpointStrategy final : public contractionStrategy {
public:
    fixpointStrategy(std::unique_ptr<contractionStrategy> s, std::int64_t rounds)
        : inner(std::move(s)), maxRounds(rounds) {}

    contractionResult contract(box& inputs, box& outputs, const contractionOptions& options) override {
        contractionResult total;
        for (std::int64_t round = 0; maxRounds < 0 || round < maxRounds; ++round) {
            inputsBefore = inputs;
            outputsBefore = outputs;
            const contractionResult r = inner->contract(inputs, outputs, options);
            accumulate(total, r);
            if (ends(r) || r.outcome == narrowing::unchanged) break;
            if (!(boxMovement(inputsBefore, inputs, outputsBefore, outputs) > options.tolerance)) break;
        }
        return total;
    }
    void prepare() override { inner->prepare(); }
    [[nodiscard]] int nodeCount() const override { return inner->nodeCount(); }
    [[nodiscard]] const std::vector<interval>& values() const override { return inner->values(); }

private:
    std::unique_ptr<contractionStrategy> inner;
    std::int64_t maxRounds;
    box inputsBefore, outputsBefore;
};

}  // namespace

std::unique_ptr<contractionStrategy> sequence(std::vector<std::unique_ptr<contractionStrategy>> parts) {
    return std::make_unique<sequenceStrategy>(std::move(parts));
}

std::unique_ptr<contractionStrategy> fixpoint(std::unique_ptr<contractionStrategy> inner, std::int64_t maxRounds) {
    return std::make_unique<fixpointStrategy>(std::move(inner), maxRounds);
}

}  // namespace quarvane
