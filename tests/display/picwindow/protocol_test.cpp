/*
 * Tests how picture windows answer operations called by name. FocusLike is a window that offers
 * just three of them; callPicOperation turns a name into a call and reports Done, NotOffered or
 * Failed, so a KovError thrown by the operation arrives as a number and a text in the result.
 * Values travel in a PicValues, whose filled fields mark what is asked for or given.
 */
#include <gtest/gtest.h>

#include "display/model/pic_protocol.h"
#include "platform/error.h"

namespace kov {
namespace {

// A focusing window offers only values and refresh; its refresh may fail.
class FocusLike : public PicWindow {
public:
    CCDFrame frame;
    bool failRefresh = false;
    std::string tag() const override { return kTagFocus; }
    bool offers(PicOp op) const override
    {
        return op == PicOp::getPicValues || op == PicOp::setPicValues || op == PicOp::RefreshPicture;
    }
    void getPicValues(PicValues& v) override { fillPicValues(frame, v); }
    void setPicValues(const PicValues& v) override { storePicValues(frame, v); }
    void RefreshPicture(bool) override
    {
        if (failRefresh)
            throw KovError{9999, "kaputt"};
    }
};

TEST(PicProtocol, NamesRoundTrip)
{
    // Relies on setPicture2Temp being the last enumerator; an operation added after it would go
    // unchecked.
    for (int i = 0; i <= static_cast<int>(PicOp::setPicture2Temp); ++i) {
        const auto op = static_cast<PicOp>(i);
        EXPECT_EQ(picOpFromName(picOpName(op)), op);
    }
    EXPECT_EQ(picOpFromName("picZoom"), std::nullopt); // names are exact
}

TEST(PicProtocol, MissingOperationIsToldApartFromAFailedOne)
{
    FocusLike w;
    // An operation the window lacks, an unknown name and a null window all give the same status.
    EXPECT_EQ(callPicOperation(&w, "ShowHeader").status, PicCallStatus::NotOffered);
    EXPECT_EQ(callPicOperation(&w, "PicZoom").status, PicCallStatus::NotOffered);
    EXPECT_EQ(callPicOperation(&w, "NoSuchThing").status, PicCallStatus::NotOffered);
    EXPECT_EQ(callPicOperation(nullptr, "RefreshPicture").status, PicCallStatus::NotOffered);
    EXPECT_EQ(callPicOperation(&w, "RefreshPicture").status, PicCallStatus::Done);
    w.failRefresh = true;
    const PicCallResult r = callPicOperation(&w, "RefreshPicture");
    EXPECT_EQ(r.status, PicCallStatus::Failed);
    EXPECT_EQ(r.errorNumber, 9999);
    EXPECT_EQ(r.error, "kaputt");
    // Calling an operation the class never overrode directly throws the same kind.
    EXPECT_THROW(w.Quicksave(), OperationNotOffered);
}

TEST(PicProtocol, NamedValuesTouchOnlyWhatIsGiven)
{
    FocusLike w;
    w.frame.FileName = "M42.FIT";
    w.frame.Max = 900;
    w.frame.ZFaktor = 50;
    PicValues v;
    // Putting an empty string into the field is the request for it; Max and ZFaktor stay unset
    // although the frame holds 900 and 50.
    v.FileName.emplace();
    ASSERT_EQ(callPicOperation(&w, "getPicValues", valuesArg(v)).status, PicCallStatus::Done);
    EXPECT_EQ(v.FileName, "M42.FIT");
    EXPECT_FALSE(v.Max.has_value());
    EXPECT_FALSE(v.ZFaktor.has_value());

    PicValues set;
    set.ZFaktor = 200;
    set.MaxPix = 5; // read-only: ignored
    callPicOperation(&w, "setPicValues", valuesArg(set));
    EXPECT_EQ(w.frame.ZFaktor, 200);
    EXPECT_EQ(w.frame.Max, 900);
    EXPECT_EQ(w.frame.MaxPix, 0);
}

} // namespace
} // namespace kov
