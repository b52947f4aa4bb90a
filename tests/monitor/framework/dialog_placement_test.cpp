/*
 * Runs a modal ProbeDialog with different owners and templates and checks where it appears, who
 * owns it and whether the owner is disabled meanwhile. The window is gone once DoModal returns, so
 * onFinish copies its state into a Seen while the loop still runs, and the checks follow
 * afterwards. The expected centre comes from the work area or the owner's rectangle, except for
 * the template that keeps its own origin.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "probe_dialog.h"
#include "test_resources.h"

namespace {

// With kActiveWindow a window is made and activated but not passed as parent, so the dialog has to
// find its owner itself.
enum class Owner { kNone, kParent, kActiveWindow };
enum class Place { kOverWorkArea, kOverOwner, kAtTemplateOrigin };

struct PlacementCase {
    const char* name;
    UINT templateId;
    Owner owner;
    Place place;
};

// GoogleTest finds this by argument type and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// What the dialog looked like while its modal loop ran.
struct Seen {
    RECT rect = {0, 0, 0, 0};
    bool visible = false;
    HWND owner = NULL;
    bool ownerEnabled = true;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {
protected:
    void TearDown() override {
        if (ownerWindow_ != NULL) ::DestroyWindow(ownerWindow_);
    }

    HWND MakeOwnerWindow() {
        ownerWindow_ =
            ::CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 150, 90, 600,
                              420, NULL, NULL, ::GetModuleHandleA(NULL), NULL);
        ::SetActiveWindow(ownerWindow_);
        return ownerWindow_;
    }

    HWND ownerWindow_ = NULL;
};

// Integer division drops half a pixel when a sum is odd, which is why the comparisons allow a
// difference of 1.
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST_P(Placement, PlacesAndOwnsTheDialog) {
    const PlacementCase& c = GetParam();
    CWnd parent;
    // Made before the dialog, so that it is already the active window when DoModal looks for an
    // owner.
    HWND expectedOwner = c.owner == Owner::kNone ? NULL : MakeOwnerWindow();
    if (c.owner != Owner::kNone) {
        ASSERT_NE(expectedOwner, nullptr);
    }
    if (c.owner == Owner::kParent) parent.m_hWnd = expectedOwner;

    ProbeDialog dialog(c.templateId, c.owner == Owner::kParent ? &parent : NULL);
    Seen seen;
    // The script runs during OnInitDialog; posting puts the finish off until the modal loop
    // fetches messages, when the dialog has been placed and shown.
    dialog.script = PostFinish;
    dialog.onFinish = [&](HWND hDlg) {
        ::GetWindowRect(hDlg, &seen.rect);
        seen.visible = ::IsWindowVisible(hDlg);
        seen.owner = ::GetWindow(hDlg, GW_OWNER);
        seen.ownerEnabled = seen.owner != NULL && ::IsWindowEnabled(seen.owner);
    };
    ASSERT_EQ(dialog.DoModal(), kFinished);

    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.owner, expectedOwner);
    if (expectedOwner != NULL) {
        EXPECT_FALSE(seen.ownerEnabled) << "the owner is disabled while the dialog runs";
        // Checked after DoModal: an owner left disabled would take no more input.
        EXPECT_TRUE(::IsWindowEnabled(expectedOwner)) << "and enabled again after";
    }

    RECT area = {0, 0, 0, 0};
    if (c.place == Place::kOverWorkArea) ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // For an owner at 150,90 sized 600 by 420, the centre is 450,300.
    if (c.place == Place::kOverOwner) ::GetWindowRect(expectedOwner, &area);
    if (c.place == Place::kAtTemplateOrigin) {
        EXPECT_EQ(seen.rect.left, 0);
        EXPECT_EQ(seen.rect.top, 0);
    } else {
        EXPECT_NEAR(Centre(seen.rect).x, Centre(area).x, 1);
        EXPECT_NEAR(Centre(seen.rect).y, Centre(area).y, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, Placement,
    ::testing::Values(PlacementCase{"NoOwner", IDD_PROBE, Owner::kNone, Place::kOverWorkArea},
                      PlacementCase{"Parent", IDD_PROBE, Owner::kParent, Place::kOverOwner},
                      PlacementCase{"ActiveWindowWithoutParent", IDD_PROBE, Owner::kActiveWindow,
                                    Place::kOverOwner},
                      PlacementCase{"VisibleTemplate", IDD_PROBE_VISIBLE, Owner::kNone,
                                    Place::kAtTemplateOrigin}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
