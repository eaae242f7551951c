"""What a player car carries for its driver: the seated figure with its hands pinned to the
steering wheel's rim, its feet to the pedals and its eyes on the road ahead, the steering wheel
on a tilted column (the wheel itself turns about its own z only, so the figure reads its turn
one way), and the zone by the driver's door where the walker is offered to get in.
"""
from . import carlook, figure
from .objects import box, comp, fill, mesh, obj, ref

DRIVER_X = -0.35      # the driver's seat, left of the middle
SCALE = 0.8           # the figure drawn smaller, to sit under the toy cars' roofs
COLUMN_TILT = 20      # degrees the column leans back toward the driver
WHEEL_TURN = 120      # degrees the steering wheel turns at full lock, each way (at most 180)
CAR_ENTER_LAYER = 9   # the car-entry zones' layer, which meets only the walker's


def _places(car):
    """The driver's hips, and the steering wheel's and pedals' places, in the car's space."""
    L, H, r = car["length"], car["height"], car["wheelRadius"]
    look = car["look"]
    belt = H / 2
    sill = carlook.WHEEL_Y - r + look["clearance"]
    cab_z, cab_len = car["cabin"]["z"], L * car["cabin"]["lengthShare"]
    seat_z = cab_z - cab_len * 0.1
    hip = (DRIVER_X, belt - 0.34, seat_z + 0.17)
    wheel = (DRIVER_X, belt + 0.02, hip[2] + 0.36)
    pedal_y, pedal_z = sill + 0.14, hip[2] + 0.62
    return hip, wheel, pedal_y, pedal_z


def _r(v):
    return [round(x, 3) for x in v]


def steering_column(car, wheel_node):
    """The column at the wheel's place, tilted; the wheel node (the kit's steering wheel) sits on
    it untilted, with the rim and the two hand holds turning with it."""
    _, at, _, _ = _places(car)
    wheel_node["transform"]["position"] = [0, 0, 0]
    hold_l = obj("HoldLeft", pos=[-0.155, 0.05, -0.03], rot=[-110, 0, 0])
    hold_r = obj("HoldRight", pos=[0.155, 0.05, -0.03], rot=[-110, 0, 0])
    fill(wheel_node, children=[
        obj("Rim", rot=[90, 0, 0], scale=[0.34, 0.03, 0.34], comps=[mesh("Cylinder", "#1b1b1e")]),
        hold_l, hold_r])
    column = obj("SteeringColumn", pos=_r(at), rot=[COLUMN_TILT, 0, 0], children=[wheel_node])
    return column, hold_l, hold_r


def driver(car, hold_l, hold_r):
    """The seated figure and the nodes its feet and eyes go to."""
    hip, _, pedal_y, pedal_z = _places(car)
    x, hy, hz = hip
    pedals = [obj("PedalLeft", pos=_r([x - 0.1, pedal_y, pedal_z]), rot=[-25, 0, 0]),
              obj("PedalRight", pos=_r([x + 0.12, pedal_y, pedal_z]), rot=[-25, 0, 0])]
    ahead = obj("LookAhead", pos=_r([x, car["height"] / 2 + 0.4, car["length"] / 2 + 15]))
    # Each car's driver in a look of its own, the same every time.
    rows = figure.looks()
    dress = rows[sum(map(ord, car["name"])) % len(rows)]
    seated = figure.figure("Driver", look_rows=[dress], tag="Driver", pos=_r([x, hy - figure.SEAT_HIP * SCALE, hz]),
                           scale=[SCALE, SCALE, SCALE], comps=[
                               figure.animator("Anim/Seated", ik=True),
                               comp("DriverAnimator"),
                               comp("IkControll", ikActive=True, rightHandObj=ref(hold_r), leftHandObj=ref(hold_l),
                                    leftFoot=ref(pedals[0]), rightFoot=ref(pedals[1]), headLookAt=ref(ahead)),
                           ])
    return [seated, ahead] + pedals


def door_zone(car):
    """Where the walker stands to get in: by the driver's door, around where getting out puts it."""
    w = car["width"]
    return obj("CarEnter", tag="CarEnter", layer=CAR_ENTER_LAYER, pos=_r([-w / 2 - 0.8, 0, car["cabin"]["z"]]),
               comps=[box([1.6, 2.6, 3.0], trigger=True)])
