#pragma once
// Our own stand-in for the maker's utility library: digests, Base64, pinyin initials.
