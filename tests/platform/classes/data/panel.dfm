object PanelForm1: TPanelForm
  Tag = 7
  object Box1: TGaugeBox
    Count = 10
    Kind = gBar
    Edges = [edTop, edBottom]
    Scale = 0.25
    Caption = 'Saya'#231' '#214'l'#231'er'#13#10 +
      'ikinci sat'#253'r'
    Active = True
    Big = 5000000000
    Mark = 'q'
    Pen.Style = 'dash'
    Pen.Width = 3
    Limits = <
      item
        Value = 1.5
        Caption = 'low'
      end
      item
        Value = -2e3
      end>
    Partner = Box3
    OnChange = BoxChange
    OldMode = 4
    Blob = {
      00FF10}
    object Box3: TGaugeBox
      Count = 1
      Partner = Box1
    end
  end
  object Box2: TGaugeBox
    OnChange = OtherChange
  end
end
