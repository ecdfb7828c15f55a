#pragma once
// Our own stand-in for the maker's utility library: digests, Base64, pinyin initials.
#include "libs/gear/base64.h"
#include "libs/gear/md5.h"
#include "libs/gear/pinyin.h"
#include "libs/gear/build_no.h"
