"""Names of the editor's images: cabinets, microphones, overlay sets.

Shared by the Blender renderer (scene.py), the image finisher and the
contact sheets. The cabinet and microphone words are the selector texts of
the editor; the overlay names are the built-in response names.
"""

CABINETS = [
    "1960", "Angora", "Eagle", "Excel", "Green", "Igor", "Ogre", "Oversize",
    "Sterling", "Tangerine", "Damien", "Genzie", "Blackface", "Chordal",
    "Dazed", "Top Boost", "Tweed", "Zodiac", "Manatee", "Motown",
]

MICROPHONES = ["121", "409", "421", "545", "57", "i5", "Reference", "U87"]
POSITIONS = ["On Axis", "Off Axis"]
DISTANCES = ["Close", "Mid", "Far"]

# Overlay set of every cabinet: cabinets of one set have their speakers at the
# same places in the picture, so one microphone picture serves all of them.
OVERLAY_SET = {
    "1960": 1, "Angora": 1, "Eagle": 1, "Excel": 1, "Green": 1, "Igor": 1,
    "Ogre": 1, "Oversize": 1, "Sterling": 1, "Tangerine": 1,
    "Damien": 2, "Genzie": 2, "Chordal": 2, "Top Boost": 2, "Zodiac": 2,
    "Blackface": 3,
    "Dazed": 4,
    "Tweed": 5,
    "Manatee": 6,
    "Motown": 7,
}

SET_COUNT = 7


def set_cabinets(n):
    return [c for c in CABINETS if OVERLAY_SET[c] == n]


def overlay_files():
    """(mic, position, distance, file stem) for the 48 images of one set."""
    out = []
    for mic in MICROPHONES:
        for pos in POSITIONS:
            for dist in DISTANCES:
                out.append((mic, pos, dist, f"{mic} {pos} {dist}"))
    return out


# Fixed images of the window: name -> (width, height, mode, frames)
UI_IMAGES = {
    "background": (810, 600, "RGB", 1),
    "eq_panel": (390, 149, "RGBA", 1),
    "knob_hpf": (80, 9144, "RGBA", 127),
    "knob_lpf": (80, 9525, "RGBA", 127),
    "knob_lmf": (83, 9144, "RGBA", 127),
    "knob_hmf": (63, 9144, "RGBA", 127),
    "knob_lmlevel": (69, 8255, "RGBA", 127),
    "knob_hmlevel": (72, 8255, "RGBA", 127),
    "knob_level": (78, 10668, "RGBA", 127),
    "knob_small": (26, 3302, "RGBA", 127),
    "pan": (65, 945, "RGB", 63),
    "mute_off": (24, 15, "RGBA", 1),
    "mute_on": (24, 15, "RGBA", 1),
    "lamp_on": (11, 11, "RGBA", 1),
    "lamp_off": (11, 11, "RGBA", 1),
}

PHOTO_SIZE = (388, 252)
