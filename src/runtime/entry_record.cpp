#include "runtime/entry_record.h"

#include <algorithm>

namespace {

std::vector<EntryOutput*>& Outputs() {
    static std::vector<EntryOutput*> outputs;
    return outputs;
}

}  // namespace

void AddEntryOutput(EntryOutput& output) { Outputs().push_back(&output); }

void RemoveEntryOutput(EntryOutput& output) {
    std::vector<EntryOutput*>& outputs = Outputs();
    outputs.erase(std::remove(outputs.begin(), outputs.end(), &output), outputs.end());
}

const std::vector<EntryOutput*>& EntryOutputs() { return Outputs(); }
