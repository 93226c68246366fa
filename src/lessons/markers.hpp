// The fifteen category markers: empty behaviours that scenes attach to the
// objects of a lesson category. They take no calls.
#pragma once

#include <array>

#include "platform/behaviour.hpp"

namespace zamrosa {

class CategoryMarker : public Behaviour {};

inline constexpr std::array<ClassInfo, 15> kCategoryMarkers = {
    describe<CategoryMarker>("BallKSathWarzish"),
    describe<CategoryMarker>("Charri"),
    describe<CategoryMarker>("Dairay"),
    describe<CategoryMarker>("Indian"),
    describe<CategoryMarker>("Kursi"),
    describe<CategoryMarker>("Meez"),
    describe<CategoryMarker>("chataii"),
    describe<CategoryMarker>("dewaar"),
    describe<CategoryMarker>("harkaat"),
    describe<CategoryMarker>("pechidaa"),
    describe<CategoryMarker>("rassi"),
    describe<CategoryMarker>("sakhaat"),
    describe<CategoryMarker>("seerio"),
    describe<CategoryMarker>("tooliyee"),
    describe<CategoryMarker>("warzshayKhael"),
};

}  // namespace zamrosa
