#pragma once

#include "zq/testing/RequestKind.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZQ {
namespace Testing {

// One misbehaviour of the emulated device, chosen by name. Specifications:
//   stall:KIND[@WHEN]        the request is answered with a STALL (in DFU mode the device enters
//                            dfuERROR, but for the GETSTATUS that starts manifestation it manifests)
//   ignore:KIND[@WHEN]       the request is never answered (the host times out)
//   short:KIND[@WHEN]        the reply carries one byte less than it should
//   bstatus:N[@WHEN]         GETSTATUS reports bStatus N and the device enters dfuERROR
//   bstate:N[@WHEN]          GETSTATUS reports bState N
//   endless-busy             GETSTATUS after a block answers dfuDNBUSY for ever
//   unplug-at-block:K        the device leaves the bus when DNLOAD block K arrives
//   serial-after-reenum:TEXT after its first re-enumeration the device reports serial TEXT
//   no-serial-after-reenum   after its first re-enumeration the device has no serial string
//   no-dfu-interface         in DFU mode the configuration has no DFU interface
//   stuck-in-manifest        the device never leaves manifestation
//   old-revision             the device returns from an update with its old revision
//   stay-in-dfu              requests to leave DFU mode are acknowledged and ignored
//   slow-reenum:MS           every re-enumeration keeps the device off the bus for MS
//   transfer-size:N          wTransferSize N in DFU mode (0 and 8192 are the interesting ones)
// KIND is a request name (see requestKindName); WHEN is "first" (the default), "every" or N,
// the N-th request of that kind (counting from 1) since the device was created.
struct Fault {
    enum class Type {
        Stall,
        Ignore,
        Short,
        BadStatus,
        BadState,
        EndlessBusy,
        UnplugAtBlock,
        SerialAfterReenumeration,
        NoSerialAfterReenumeration,
        NoDfuInterface,
        StuckInManifest,
        OldRevision,
        StayInDfu,
        SlowReenumeration,
        TransferSize,
    };
    Type type = Type::Stall;
    RequestKind request = RequestKind::Unknown;
    unsigned occurrence = 1; // 0 means every occurrence
    int value = 0;
    std::string text;

    bool firesOn(unsigned count) const { return occurrence == 0 || occurrence == count; }
};

class FaultSpecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FaultPlan {
public:
    // Throws FaultSpecError with a readable message for an unknown or malformed specification.
    static Fault parse(std::string const& spec);

    void add(Fault const& fault) { m_faults.push_back(fault); }
    void add(std::string const& spec) { add(parse(spec)); }

    // The fault of one of the per-request types (stall, ignore, short, bstatus, bstate) that
    // fires on the count-th request of this kind, if any.
    std::optional<Fault> onRequest(RequestKind kind, unsigned count) const;
    std::optional<Fault> find(Fault::Type type) const;
    bool has(Fault::Type type) const { return find(type).has_value(); }
    bool empty() const { return m_faults.empty(); }

private:
    std::vector<Fault> m_faults;
};

} // namespace Testing
} // namespace ZQ
