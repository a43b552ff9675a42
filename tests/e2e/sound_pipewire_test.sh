#!/bin/bash
# SPDX-License-Identifier: MIT
# The sound test through PipeWire: pipewire, WirePlumber and pipewire-pulse of the test's own
# (sound_server.sh), the same null sink, recording and checks as through PulseAudio.
KPB_SOUND_SERVER=pipewire exec bash "$(dirname "$0")/sound_test.sh" "$@"
