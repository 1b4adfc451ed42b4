// Whether a network can be reached: the lines of the kernel's route and address tables that count
// (a working default route, an address that is not a loopback one) and those that do not, the
// system call allocating nothing, and an answer set in place of the system's.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/platform/Platform.h"
#include "engine/platform/SystemCalls.h"
#include "tests/common/AllocationCounter.h"

using engine::system::AddressDeviceV6;
using engine::system::DefaultRouteDeviceV4;
using engine::system::DefaultRouteDeviceV6;

namespace {

// Used for the IPv4 route lines and the IPv6 address lines, which are plain literals; what is
// printed when a row fails.
struct LineCase {
    const char* what;
    const char* line;
    const char* device;  // "" when the line does not count
};

}  // namespace

// A line counts when destination and mask are both zero and its flags say up but not reject. The
// flags are hex: 0001 and 0003 have the lowest bit and pass, 0002 lacks it, and 0201 has it
// together with the reject bit. The header goes through the same parser as the data lines, so it
// has to be turned down like any other bad line.
TEST(Reachability, ADefaultRouteThatIsUpCountsForItsInterface) {
    const LineCase cases[] = {
        {"the header", "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT",
         ""},
        {"default via a gateway", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0", "eth0"},
        {"default on a link, no gateway", "wlan0\t00000000\t00000000\t0001\t0\t0\t600\t00000000\t0\t0\t0",
         "wlan0"},
        {"a subnet route", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0", ""},
        {"destination 0 with a mask: not default",
         "eth0\t00000000\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0", ""},
        {"a default route that is down", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0", ""},
        {"a reject route", "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0", ""},
        {"cut short before the mask", "eth0\t00000000\t010200C0\t0003", ""},
        {"not hex", "eth0\tzz000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0", ""},
        {"empty", "", ""},
    };
    // Wrapping the expected name in a string_view compares characters; "" stands for a line that
    // was refused.
    for (const LineCase& c : cases)
        EXPECT_EQ(DefaultRouteDeviceV4(c.line), std::string_view(c.device)) << c.what;
}

TEST(Reachability, AnIpv6DefaultRouteCountsUnlessItRejects) {
    const std::string zeros(32, '0');
    const std::string gateway = "fd000000000000000000000000000001";
    // Lays the fields out in the kernel's order: destination and prefix length, source and its
    // prefix length, next hop, metric, two counters, flags, device. The run of spaces before the
    // device means that a parser which splits at single spaces would find an empty name.
    auto line = [&](const std::string& destination, const char* prefix, const std::string& next,
                    const char* flags, const char* device) {
        return destination + " " + prefix + " " + zeros + " 00 " + next + " 00000400 00000002 00000000 " +
               flags + "     " + device;
    };
    // The line is held by value because the lambda returns a temporary string, which a bare
    // pointer would outlive.
    struct Case {
        const char* what;
        std::string line;
        const char* device;
    };
    // The down row differs from the first one just in the last digit of the flags, 3 against 2.
    // The short destination is all zeros too, so it is its length, four digits in place of 32,
    // that has to turn it down.
    const Case cases[] = {
        {"default via a router", line(zeros, "00", gateway, "00000003", "eth0"), "eth0"},
        {"the loopback's unreachable default", line(zeros, "00", zeros, "00200200", "lo"), ""},
        {"a subnet", line("fd000000000000000000000000000000", "40", zeros, "00000001", "eth0"), ""},
        {"default but down", line(zeros, "00", gateway, "00000002", "eth0"), ""},
        {"a short destination", line("0000", "00", gateway, "00000003", "eth0"), ""},
        {"cut short before the flags", zeros + " 00 " + zeros + " 00 " + gateway, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultRouteDeviceV6(c.line), std::string_view(c.device)) << c.what;
}

// The fields are address, interface index, prefix length, scope, flags and device, with all
// numbers in hex. Two rows keep the address check and the scope check apart: one pairs an ordinary
// address with the loopback scope 10, the other pairs ::1 with scope 00, and both must be refused.
TEST(Reachability, AnyIpv6AddressButTheLoopbackCounts) {
    const LineCase cases[] = {
        {"link-local", "fe8000000000000000fc00fffe000001 04 40 20 80     eth0", "eth0"},
        {"global", "fd000000000000000000000000000002 04 40 00 82     eth0", "eth0"},
        {"the loopback address", "00000000000000000000000000000001 01 80 10 80       lo", ""},
        {"loopback scope on any address", "fd000000000000000000000000000002 01 80 10 80       lo", ""},
        {"::1 written with another scope", "00000000000000000000000000000001 01 80 00 80       lo", ""},
        {"not hex", "fe80000000000000000000000000zz01 04 40 20 80     eth0", ""},
        {"a short address", "fe80 04 40 20 80 eth0", ""},
        {"no flags", "fe8000000000000000fc00fffe000001 04 40 20", ""},
    };
    for (const LineCase& c : cases) EXPECT_EQ(AddressDeviceV6(c.line), std::string_view(c.device)) << c.what;
}

TEST(Reachability, AskingTheSystemAllocatesNothing) {
    (void)engine::system::NetworkReachable();  // whatever this machine answers
    // The call above stays outside the count, so anything set up once on first use is not charged
    // to the loop. The twenty calls share one total, so a single allocation in one of them fails
    // the test.
    EXPECT_EQ(fruitcup::test::AllocationsIn([] {
                  for (int i = 0; i < 20; ++i) (void)engine::system::NetworkReachable();
              }),
              0u);
}

TEST(Reachability, ASetAnswerIsAskedInsteadOfTheSystem) {
    engine::Platform platform;
    int asked = 0;
    bool online = false;
    // The function captures both locals by reference, so changing online below changes the next
    // answer without setting the function again.
    platform.reachability = [&] {
        ++asked;
        return online;
    };
    EXPECT_FALSE(platform.InternetReachable());
    online = true;
    EXPECT_TRUE(platform.InternetReachable());
    // Two questions, two calls: an answer kept from the first would leave the count at 1 and also
    // miss the change to online.
    EXPECT_EQ(asked, 2);
    // An empty function means that the system is asked again. Both sides of the check below ask
    // it, so the test holds on a machine with a network and on one without.
    platform.reachability = nullptr;
    EXPECT_EQ(platform.InternetReachable(), engine::system::NetworkReachable()) << "without one: the system";
}
