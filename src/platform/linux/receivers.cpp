// receivers
