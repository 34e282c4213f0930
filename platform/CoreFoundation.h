#pragma once

#include "platform/CFArray.h"
#include "platform/CFBase.h"
#include "platform/CFData.h"
#include "platform/CFDictionary.h"
#include "platform/CFNumber.h"
#include "platform/CFString.h"
#include "platform/CFURL.h"
