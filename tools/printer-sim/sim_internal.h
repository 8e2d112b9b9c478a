// Helpers shared by the simulator's source files (not part of its public interface).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/printer-sim/printer_sim.h"

namespace printer_sim::detail {

std::string ToHex(const Bytes& bytes);              // "1B 1C 26"
bool FromHex(const std::string& text, Bytes& out);  // accepts "1B1C26" and "1B 1C 26"
Bytes TextBytes(const std::string& text);

nlohmann::json StateToJson(const SimState& state);
void StateFromJson(const nlohmann::json& json, SimState& state);  // throws on bad data
bool SaveStateFile(const SimState& state, const std::string& path, std::string& error);
bool LoadStateFile(const std::string& path, SimState& state, std::string& error);

// Wi-Fi module over named values (sim_wifi_values.cpp), called with the state locked. The answer
// to a do or setval that the module takes, with its effect on the state; nullopt for a command it
// leaves to the plain named-value store.
std::optional<Bytes> AnswerWifiModule(SimState& state, LogEntry& e);
// The module's factory values: where no value is set, or over the settings (do "wifi_default").
void SetWifiFactoryValues(SimState& state, bool overwrite);
// RFID module (sim_rfid.cpp), called with the state locked: the answer to a setval of an RFID
// value, nullopt for other commands.
std::optional<Bytes> AnswerRfid(SimState& state, LogEntry& e);

// True for a dotted IPv4 address in 127.0.0.0/8.
bool IsLoopbackAddress(const std::string& address);

// Object stores (sim_objects.cpp; called with the state locked). The getval answer of a list
// ("fonts", "bitmaps", "labels", "autoform": the items joined by commas, then
// ListingForms::objectListEnd) or of a capacity name ("use_capacity", "remain_capacity" and their
// "_ram" forms, ended by one 00 byte); nullopt for
// other names. The delete request removes the item and answers "OK" (or the doReplies entry).
std::optional<Bytes> AnswerObjectValue(const SimState& state, const std::string& name);
Bytes AnswerDelete(SimState& state, LogEntry& e);

}  // namespace printer_sim::detail
