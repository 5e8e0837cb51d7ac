#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keys/key_views.h"

// Key views that keep one row per key: its name and change count ("Play 2").
class RecordingKeyViews : public KeyViews {
  public:
    void ClearKeys() override { rows.clear(); }
    void AppendKey(const std::string& name, std::uint32_t changes) override {
        rows.push_back(name + " " + std::to_string(changes));
    }
    void RemoveKey(int k) override { rows.erase(rows.begin() + k); }
    std::vector<std::string> rows;
};
