// The precompiled header of the test programs: the Qt one and GoogleTest.
#pragma once

#include "cmake/pch/QtHeaders.h"

#include <gtest/gtest.h>
