// trig: the table of the fast path, and the library's own answer for the arguments the
// fast path leaves to it.
#include "anim/trig.h"

#include <cmath>
#include <cstring>

namespace trig_detail {

// The cast to double picks the double overload of std::sin. Passing x as it is would pick the
// float overload, whose last bit may differ. The result is rounded to float once, on return.
float LibrarySin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
// Goes by the same double route as LibrarySin, so that the sine and cosine of one argument follow
// the same rounding rule. An infinite or NaN argument gives NaN.
float LibraryCos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

// Worked out to 70 digits and rounded once.
const double kTable[129][2] = {
    {0x0.0p+0, 0x1.0000000000000p+0},  // 0/16
    {0x1.ffaaaeeed4edbp-5, 0x1.ff0015549f4d3p-1},  // 1/16
    {0x1.feaaeee86ee36p-4, 0x1.fc015527d5bd3p-1},  // 2/16
    {0x1.7dc102fbaf2b5p-3, 0x1.f706bdf9ece1cp-1},  // 3/16
    {0x1.faaeed4f31577p-3, 0x1.f01549f7deea1p-1},  // 4/16
    {0x1.3ad129769d3d8p-2, 0x1.e733ea0193d40p-1},  // 5/16
    {0x1.7710255764214p-2, 0x1.dc6b7eb995912p-1},  // 6/16
    {0x1.b1d8305321617p-2, 0x1.cfc6cfa52ad9fp-1},  // 7/16
    {0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},  // 8/16
    {0x1.110d0c4b69c3bp-1, 0x1.b11d04162a4c6p-1},  // 9/16
    {0x1.2b91dea88421ep-1, 0x1.9f368ed912f85p-1},  // 10/16
    {0x1.44eb381cf386bp-1, 0x1.8bb105a5dc900p-1},  // 11/16
    {0x1.5cffc16bf8f0dp-1, 0x1.769fec655211fp-1},  // 12/16
    {0x1.73b7680dea578p-1, 0x1.6018526f563dfp-1},  // 13/16
    {0x1.88fb7640b8da2p-1, 0x1.4830bd7d4ceb3p-1},  // 14/16
    {0x1.9cb6a9bbce64bp-1, 0x1.2f011326420e4p-1},  // 15/16
    {0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},  // 16/16
    {0x1.bf4536c24bb85p-1, 0x1.f25ec6b852fc2p-2},  // 17/16
    {0x1.cdf604a1cadcep-1, 0x1.b9865639d0596p-2},  // 18/16
    {0x1.dad902fa8ac87p-1, 0x1.7ef4842f0bccdp-2},  // 19/16
    {0x1.e5e14fe11418cp-1, 0x1.42e3dd88bd952p-2},  // 20/16
    {0x1.ef03e3f3d42a2p-1, 0x1.05906dec537dap-2},  // 21/16
    {0x1.f6379d619369dp-1, 0x1.8e6f075a987d6p-3},  // 22/16
    {0x1.fb75490a83c2cp-1, 0x1.102ee507ff5f0p-3},  // 23/16
    {0x1.feb7a9b2c6d8bp-1, 0x1.21bd54fc5f9a7p-4},  // 24/16
    {0x1.fffb7d3f3a253p-1, 0x1.0fd9d5c093df5p-7},  // 25/16
    {0x1.ff3f7ff74c9a7p-1, -0x1.bbd1afe4369efp-5},  // 26/16
    {0x1.fc846dc89c3afp-1, -0x1.dcef1441cb33cp-4},  // 27/16
    {0x1.f7cd018b18246p-1, -0x1.6d0c449d3e98ap-3},  // 28/16
    {0x1.f11df24662dadp-1, -0x1.ea34113fa728fp-3},  // 29/16
    {0x1.e87dee7b2f393p-1, -0x1.32b8e9548fce1p-2},  // 30/16
    {0x1.ddf595754e444p-1, -0x1.6f252aae8625bp-2},  // 31/16
    {0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},  // 32/16
    {0x1.c357df40e4024p-1, -0x1.e375a15821ab9p-2},  // 33/16
    {0x1.b35d1d90d2dd6p-1, -0x1.0d72c7f114e12p-1},  // 34/16
    {0x1.a1af2309bdca6p-1, -0x1.281d62e1a3938p-1},  // 35/16
    {0x1.8e5f9c2d0e3a9p-1, -0x1.419ff91b9ba6dp-1},  // 36/16
    {0x1.7981d6e5b8b11p-1, -0x1.59e10a28e82edp-1},  // 37/16
    {0x1.632aaf3bed93bp-1, -0x1.70c856fdd6b67p-1},  // 38/16
    {0x1.4b707a7acdecdp-1, -0x1.863efa361dc25p-1},  // 39/16
    {0x1.326af0dcfcab1p-1, -0x1.9a2f7ef858b7dp-1},  // 40/16
    {0x1.183315d65df2ap-1, -0x1.ac85f6691793ep-1},  // 41/16
    {0x1.f9c63e25718c7p-2, -0x1.bd300b98112c3p-1},  // 42/16
    {0x1.c12cb48474a24p-2, -0x1.cc1d15d38c71cp-1},  // 43/16
    {0x1.86d2239c183fbp-2, -0x1.d93e294faed14p-1},  // 44/16
    {0x1.4af0e1208cd6dp-2, -0x1.e486261109c75p-1},  // 45/16
    {0x1.0dc4c95708521p-2, -0x1.ede9c50b7e58fp-1},  // 46/16
    {0x1.9f16067cfb738p-3, -0x1.f55fa36858a40p-1},  // 47/16
    {0x1.210386db6d55bp-3, -0x1.fae04be85e5d2p-1},  // 48/16
    {0x1.43a0378fadb65p-4, -0x1.fe663e586ef52p-1},  // 49/16
    {0x1.0fd770a03e5aap-6, -0x1.ffedf51141634p-1},  // 50/16
    {-0x1.77f0dee42925cp-5, -0x1.ff75e87cc04e0p-1},  // 51/16
    {-0x1.bb2ad2464a48cp-4, -0x1.fcfe909d7f7f8p-1},  // 52/16
    {-0x1.5c51179a9d633p-3, -0x1.f88a6496c3517p-1},  // 53/16
    {-0x1.d9b09200454f7p-3, -0x1.f21dd83591ff9p-1},  // 54/16
    {-0x1.2a9b41a5fed1fp-2, -0x1.e9bf577d4599dp-1},  // 55/16
    {-0x1.6733b7eba621fp-2, -0x1.df77403c11a5fp-1},  // 56/16
    {-0x1.a26518675c600p-2, -0x1.d34fd9ade7622p-1},  // 57/16
    {-0x1.dbf436a743c91p-2, -0x1.c5554a3615112p-1},  // 58/16
    {-0x1.09d3c42c705c2p-1, -0x1.b5958b39e5d69p-1},  // 59/16
    {-0x1.24a3af6750621p-1, -0x1.a4205b28667f7p-1},  // 60/16
    {-0x1.3e4f0f54f24aap-1, -0x1.91072dbd4648dp-1},  // 61/16
    {-0x1.56bc3ab8f386fp-1, -0x1.7c5d1a8e8f73ep-1},  // 62/16
    {-0x1.6dd2c670f7aa7p-1, -0x1.6636c9f6a87a7p-1},  // 63/16
    {-0x1.837b9dddc1eaep-1, -0x1.4eaa606db24c1p-1},  // 64/16
    {-0x1.97a119f5e80b1p-1, -0x1.35cf6866e87ccp-1},  // 65/16
    {-0x1.aa2f16eb0de8ep-1, -0x1.1bbebac8242cfp-1},  // 66/16
    {-0x1.bb13084c06416p-1, -0x1.009266130831cp-1},  // 67/16
    {-0x1.ca3c0b8fb8370p-1, -0x1.c8cb28b1567f5p-2},  // 68/16
    {-0x1.d79af8f640408p-1, -0x1.8ea8e02394848p-2},  // 69/16
    {-0x1.e32272af6cc72p-1, -0x1.52f80fed50d4cp-2},  // 70/16
    {-0x1.ecc6f237713b1p-1, -0x1.15f463e585762p-2},  // 71/16
    {-0x1.f47ed3dc74080p-1, -0x1.afb5b54583d6ap-3},  // 72/16
    {-0x1.fa42606172d14p-1, -0x1.31d31103535f6p-3},  // 73/16
    {-0x1.fe0bd4b4dadf3p-1, -0x1.657d66570f13fp-4},  // 74/16
    {-0x1.ffd767b31fca1p-1, -0x1.97bd2c2a55659p-6},  // 75/16
    {-0x1.ffa34def8e460p-1, 0x1.34096e1d37b74p-5},  // 76/16
    {-0x1.fd6fbb7f928eap-1, 0x1.995ec1460adc7p-4},  // 77/16
    {-0x1.f93ee3c6a751bp-1, 0x1.4b8fc76c25c0fp-3},  // 78/16
    {-0x1.f314f7432125fp-1, 0x1.c924ba0e3ec98p-3},  // 79/16
    {-0x1.eaf81f5e09933p-1, 0x1.22785706b4ad9p-2},  // 80/16
    {-0x1.e0f0784239781p-1, 0x1.5f3bf0e326a23p-2},  // 81/16
    {-0x1.d50808c0db2ecp-1, 0x1.9aa06c12ba6e0p-2},  // 82/16
    {-0x1.c74ab84b6f427p-1, 0x1.d46a690d2085ep-2},  // 83/16
    {-0x1.b7c6430d58da3p-1, 0x1.0630115305409p-1},  // 84/16
    {-0x1.a68a2c30d7500p-1, 0x1.2124d3e6c3915p-1},  // 85/16
    {-0x1.93a7ae5d26d43p-1, 0x1.3af889be34831p-1},  // 86/16
    {-0x1.7f31aa7d48b36p-1, 0x1.5391614a68198p-1},  // 87/16
    {-0x1.693c94e0ab057p-1, 0x1.6ad6c3c07d448p-1},  // 88/16
    {-0x1.51de60c88d8d5p-1, 0x1.80b16dae60422p-1},  // 89/16
    {-0x1.392e6a7694aeep-1, 0x1.950b863c4c78fp-1},  // 90/16
    {-0x1.1f455fd27a14cp-1, 0x1.a7d0b503d23aap-1},  // 91/16
    {-0x1.043d27be3362fp-1, 0x1.b8ee36668b394p-1},  // 92/16
    {-0x1.d06190627183ap-2, 0x1.c852ee5028addp-1},  // 93/16
    {-0x1.967896699ba40p-2, 0x1.d5ef79511ab1ap-1},  // 94/16
    {-0x1.5af945b89d004p-2, 0x1.e1b63c00b78fbp-1},  // 95/16
    {-0x1.1e1f18ab0a2c0p-2, 0x1.eb9b7097822f5p-1},  // 96/16
    {-0x1.c04dc8b7db26ap-3, 0x1.f39532b3f6740p-1},  // 97/16
    {-0x1.429d37ab7c0e8p-3, 0x1.f99b893e17bffp-1},  // 98/16
    {-0x1.87544891f6c54p-4, 0x1.fda86e5fdedf6p-1},  // 99/16
    {-0x1.0fcddc3f512bcp-5, 0x1.ffb7d58a8f975p-1},  // 100/16
    {0x1.e0391fb79d87dp-6, 0x1.ffc7af82f103ap-1},  // 101/16
    {0x1.778b79b464bd9p-4, 0x1.fdd7ec705ce19p-1},  // 102/16
    {0x1.3ac89fa5e1129p-3, 0x1.f9ea7bec96e46p-1},  // 103/16
    {0x1.b890d40c6cb3cp-3, 0x1.f4034b145c3c8p-1},  // 104/16
    {0x1.1a504e2a377cep-2, 0x1.ec28409a9a9a9p-1},  // 105/16
    {0x1.573df985f6d87p-2, 0x1.e26136e23b216p-1},  // 106/16
    {0x1.92d48381bba22p-2, 0x1.d6b7f42466ff7p-1},  // 107/16
    {0x1.ccd85a8a95e06p-2, 0x1.c93820ab1ec3dp-1},  // 108/16
    {0x1.0287bfcf7d5cap-1, 0x1.b9ef3b29e905fp-1},  // 109/16
    {0x1.1da0e0247872ep-1, 0x1.a8ec8b403eb9cp-1},  // 110/16
    {0x1.379c7765ebfa6p-1, 0x1.9641123331a3ep-1},  // 111/16
    {0x1.50608c26d0a08p-1, 0x1.81ff79ed92017p-1},  // 112/16
    {0x1.67d45c62aaf4ap-1, 0x1.6c3c025791d3ap-1},  // 113/16
    {0x1.7de0763d7fc9ap-1, 0x1.550c6d188c9d1p-1},  // 114/16
    {0x1.926ecf73bc1a4p-1, 0x1.3c87e7d7301a4p-1},  // 115/16
    {0x1.a56adb62a27b9p-1, 0x1.22c6f50dc3fbep-1},  // 116/16
    {0x1.b6c19f933785ep-1, 0x1.07e35389ba6d6p-1},  // 117/16
    {0x1.c661c6b323febp-1, 0x1.d7efc95e0f97ep-2},  // 118/16
    {0x1.d43bb1e895753p-1, 0x1.9e412331f8247p-2},  // 119/16
    {0x1.e041886fcae30p-1, 0x1.62f45e66f5c2fp-2},  // 120/16
    {0x1.ea674572b1116p-1, 0x1.2644c2d0ed39ep-2},  // 121/16
    {0x1.f2a2c40cb84dep-1, 0x1.d0ddf5f9fad83p-3},  // 122/16
    {0x1.f8ebc96ee0990p-1, 0x1.5361af18008a2p-3},  // 123/16
    {0x1.fd3c0d19d91a6p-1, 0x1.a924459c41abdp-4},  // 124/16
    {0x1.ff8f3f25f96c0p-1, 0x1.53b8585ed0586p-5},  // 125/16
    {0x1.ffe30c92cd474p-1, -0x1.5856ed09aca92p-6},  // 126/16
    {0x1.fe372199e365cp-1, -0x1.55b194253924fp-4},  // 127/16
    {0x1.fa8d2a028cf7bp-1, -0x1.29fbebf632f94p-3},  // 128/16
};

}  // namespace trig_detail

#if defined(__x86_64__) && !defined(_WIN32)

namespace {

// The kernel on four floats, in AVX lanes.
__attribute__((target("avx"), always_inline)) inline void FourLanes(const float* x, trig_detail::TNear<trig_detail::Doubles4>& at) {
    // Both AVX entry points start here: four consecutive floats go in, and the sines, the cosines
    // and a verdict for each come back in at. A lane whose verdict is not set still holds a value,
    // but the caller has to replace it.
    trig_detail::Floats4 in;
    // Copying instead of dereferencing a vector pointer lets x have plain float alignment.
    // TrigSinCosMany needs that, since it passes x + i from an array of arbitrary alignment.
    std::memcpy(&in, x, sizeof in);
    // Widening a float to a double is exact, so the kernel works on the very arguments the caller
    // gave and no rounding comes in before it.
    trig_detail::NearValues(__builtin_convertvector(in, trig_detail::Doubles4), at);
}

// Whether every lane of a verdict is all ones.
inline bool AllSure(const trig_detail::Verdicts4& sure) {
    // The verdict is read as two 64-bit integers, so one comparison covers four lanes. This relies
    // on a lane being either all ones or all zeros, and on the verdict filling the 16 bytes copied
    // here.
    uint64_t halves[2];
    std::memcpy(halves, &sure, sizeof halves);
    // The AND keeps a bit only where both halves have it, so a single zero lane in either half
    // spoils the result. Testing for nonzero instead would be wrong: with lanes 0 and 2 sure and 1
    // and 3 not, the AND is nonzero although two lanes need redoing.
    return (halves[0] & halves[1]) == ~uint64_t(0);
}

}  // namespace

// Takes four sines at once, then redoes with the scalar TrigSin each lane the kernel is not sure
// of. Lane order is kept, which BlendRotations depends on: sines 0 and 1 belong to its first node,
// 2 and 3 to its second. Call it only where the processor has AVX, as the function is compiled for
// that instruction set. x and sines must not overlap, because x is read again after the sines are
// stored.
__attribute__((target("avx"))) void TrigSin4Avx(const float* x, float* sines) {
    trig_detail::TNear<trig_detail::Doubles4> at;
    FourLanes(x, at);
    // All four lanes are stored before the verdict is looked at, so the loop below has to
    // overwrite only the unsure ones.
    std::memcpy(sines, &at.sine, sizeof at.sine);
    // One test skips the loop when every lane is sure. Otherwise, with only lane 2 unsure,
    // sines[2] alone is replaced by TrigSin(x[2]) and the other three stay as stored.
    if (!AllSure(at.sinSure))
        for (int i = 0; i < 4; ++i)
            if (!at.sinSure[i]) sines[i] = TrigSin(x[i]);
}

// The sine and cosine counterpart of TrigSin4Avx, under the same conditions: AVX present, four
// readable floats at x, room for four in each output, and neither output overlapping x, which the
// scalar repair reads again.
__attribute__((target("avx"))) void TrigSinCos4Avx(const float* x, float* sines, float* cosines) {
    trig_detail::TNear<trig_detail::Doubles4> at;
    FourLanes(x, at);
    std::memcpy(sines, &at.sine, sizeof at.sine);
    std::memcpy(cosines, &at.cosine, sizeof at.cosine);
    // A lane counts as sure only if both its sine and its cosine are. If lane 1 has a sure sine
    // and an unsure cosine, the AND clears it and one TrigSinCos call rewrites both values, so the
    // pair comes from a single source.
    const trig_detail::Verdicts4 sure = at.sinSure & at.cosSure;
    if (!AllSure(sure))
        for (int i = 0; i < 4; ++i)
            if (!sure[i]) TrigSinCos(x[i], sines[i], cosines[i]);
}

namespace {
// The comma makes the processor data ready before it is queried. The flag is set during static
// initialisation and reads false until then, so a call from another file's initialiser that runs
// earlier takes the scalar loop.
const bool hasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
}
#endif

// Fills sines[i] and cosines[i] for each i below count, in blocks of four where AVX is there and
// one at a time for the rest. A count of 0 writes nothing. The outputs must not overlap x or each
// other.
void TrigSinCosMany(const float* x, float* sines, float* cosines, size_t count) {
    // Shared by both loops: the scalar loop goes on where the blocks stopped, or starts at 0 when
    // there were none.
    size_t i = 0;
#if defined(__x86_64__) && !defined(_WIN32)
    // With count 10 the blocks start at 0 and 4 and leave i at 8. The bound is written i + 4 <=
    // count because count is unsigned: count - 4 would wrap to a huge number for a count below 4
    // and send the loop past the arrays.
    if (hasAvx)
        for (; i + 4 <= count; i += 4) TrigSinCos4Avx(x + i, sines + i, cosines + i);
#endif
    // Takes the up to three values left after the blocks, 8 and 9 for a count of 10, or the whole
    // array without AVX.
    for (; i < count; ++i) TrigSinCos(x[i], sines[i], cosines[i]);
}

