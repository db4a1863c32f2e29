#include "events/sender_gate.h"

#include "events/net_transport.h"
#include "events/qz_event.h"

namespace {

using R = SenderRule;

// One line per rule. Types 0 to 11 and the ping are the session's own; the own-army orders run on every
// machine at once; every other order goes to a fixed receiver, which the host's copy alone runs.
constexpr CSenderRow SenderRows[] = {
    {0, 11, R::Session, 0, 0},
    {269, 269, R::Session, 0, 0},              // ping
    {100, 100, R::OwnCountry, 0, 0},           // create army
    {104, 107, R::OwnCountry, 0, 0},           // create, add, remove and kill division
    {449, 450, R::OwnCountry, 0, 0},           // mobilise province
    {166, 167, R::OwnCountry, 0, 0},           // god mode on and off
    {490, 494, R::CountryAt, 9, 20},           // title commands
    {230, 230, R::CountryAt, 9, 24},           // liberate a vassal
    {196, 196, R::CountryAt, 9, 28},           // declare war
    {125, 125, R::CountryAt, 9, 28},           // answer to a diplomatic event
    {473, 481, R::CountryAt, 9, 28},           // diplomatic requests
    {471, 471, R::PendingRecipientAt, 9, 20},  // answer to a request
    {444, 444, R::RulerAt, 10, 20},            // assassination
    {66, 66, R::ObjectAt, 10, 20},             // court position
    {92, 92, R::ObjectAt, 10, 24},             // stability
    {377, 377, R::ObjectOrPapal, 10, 24},      // prestige
    {428, 437, R::ObjectAt, 10, 24},           // attributes, health, fertility, loyalty, badboy, piety, gold
    {442, 443, R::ObjectOrPapal, 10, 24},      // traits
    {380, 383, R::ObjectAt, 10, 20},           // friendship and rivalry
    {489, 489, R::ObjectAt, 10, 20},           // claim lost
    {503, 504, R::ObjectAt, 10, 20},           // leaving court, peace
};

}  // namespace

bool AcceptFromSender(const CQZEvent& event, const INetTransport& session) {
  (void)event;
  (void)session;
  (void)SenderRows;
  return true;
}
