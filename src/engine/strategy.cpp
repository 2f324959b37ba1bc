// The combinators of strategies: one after another, and one again until it stops moving.
#include "engine/strategy.h"

#include <utility>

namespace quarvane {

namespace {

// Adds `stage`'s counts to `total`; the outcome is the strongest seen.
void accumulate(contractionResult& total, const contractionResult& stage) {
    total.passes += stage.passes;
    total.revisions += stage.revisions;
    total.stoppedEarly |= stage.stoppedEarly;
    total.interrupted |= stage.interrupted;
    total.empty |= stage.empty;
    total.fits &= stage.fits;
    // Outcomes rank empty over narrowed over unchanged, and total never steps down: narrowed
    // followed by unchanged stays narrowed.
    if (stage.outcome == narrowing::empty) total.outcome = narrowing::empty;
    else if (stage.outcome == narrowing::narrowed && total.outcome == narrowing::unchanged)
        total.outcome = narrowing::narrowed;
}

// Ends a run of several stages: emptied, interrupted or not fitting (a stage that stops at its
// pass limit leaves the rest to the next).
bool ends(const contractionResult& r) { return r.empty || r.interrupted || !r.fits; }

// values() returns a reference, so a sequence that has run no stage needs a lasting empty vector
// to refer to.
const std::vector<interval> NO_VALUES;

class sequenceStrategy final : public contractionStrategy {
public:
    explicit sequenceStrategy(std::vector<std::unique_ptr<contractionStrategy>> p) : stages(std::move(p)) {}

    contractionResult contract(box& inputs, box& outputs, const contractionOptions& options) override {
        contractionResult total;
        last = nullptr;
        for (const auto& stage : stages) {
            // Set before the stage runs, so that values() reads the stage a run ended on, even
            // when later ones were skipped.
            last = stage.get();
            accumulate(total, stage->contract(inputs, outputs, options));
            if (ends(total)) break;
        }
        return total;
    }
    void prepare() override {
        for (const auto& stage : stages) stage->prepare();
    }
    [[nodiscard]] int nodeCount() const override { return stages.empty() ? 0 : stages.back()->nodeCount(); }
    [[nodiscard]] const std::vector<interval>& values() const override {
        return last != nullptr ? last->values() : NO_VALUES;
    }

private:
    std::vector<std::unique_ptr<contractionStrategy>> stages;
    // Points into stages and owns nothing; null until a contraction reaches a first stage.
    const contractionStrategy* last = nullptr;
};

class fixpointStrategy final : public contractionStrategy {
public:
    fixpointStrategy(std::unique_ptr<contractionStrategy> s, std::int64_t rounds)
        : inner(std::move(s)), maxRounds(rounds) {}

    contractionResult contract(box& inputs, box& outputs, const contractionOptions& options) override {
        contractionResult total;
        // With maxRounds 0 the inner strategy never runs and the boxes stay as they were.
        for (std::int64_t round = 0; maxRounds < 0 || round < maxRounds; ++round) {
            // The inner strategy narrows the boxes in place, so their bounds must be copied first
            // for the movement to be measured over this round alone.
            inputsBefore = inputs;
            outputsBefore = outputs;
            const contractionResult r = inner->contract(inputs, outputs, options);
            accumulate(total, r);
            // Tests this round's r, not total: after a narrowed round 1 and an unchanged round 2,
            // total still says narrowed and would not end the loop.
            if (ends(r) || r.outcome == narrowing::unchanged) break;
            // A movement equal to the tolerance stops the loop: at tolerance 0.01, a round that
            // moves 0.02 is followed by another, one that moves 0.01 is not. Written as a negated
            // >, the test also stops on a NaN movement.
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

// Takes ownership of the stages; their order in the vector is the order they run in.
std::unique_ptr<contractionStrategy> sequence(std::vector<std::unique_ptr<contractionStrategy>> stages) {
    return std::make_unique<sequenceStrategy>(std::move(stages));
}

std::unique_ptr<contractionStrategy> fixpoint(std::unique_ptr<contractionStrategy> inner, std::int64_t maxRounds) {
    return std::make_unique<fixpointStrategy>(std::move(inner), maxRounds);
}

}  // namespace quarvane
