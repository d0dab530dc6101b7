inherited OrderForm: TOrderForm
  Caption = #1047#1072#1082#1072#1079' '#8470
  Increment = 0.01
  Ratio = 12.000000000000000000
  Limit = 1e3
  Scale = 0.25s
  Price = 19.99c
  Due = 45000.5d
  Big = 9999999999
  Mask = $FF
  Icon = #55357#57237
  Colons = #65306
  object StatusBar1: TStatusBar [0]
    Panels = <
      item
        Width = 50
      end
      item [1]
        Text = 'b'
      end>
    Empty = <>
  end
  inline Frame1: TFrame1 [1]
    inherited Label1: TLabel
      Caption = 'x'
    end
  end
end
